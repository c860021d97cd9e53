/*
 * Builds and runs the SQL for adding, updating, deleting and reading single records. Each
 * statement's text is assembled from the table definition's column names and cached by that text,
 * and every value is bound as a parameter. DeleteRecord also resets references in other tables to
 * the deleted ID, and RecordJson writes one record's columns as a JSON object within the caller's
 * bound.
 */
#include "record_store.h"

#include "json_text.h"
#include "model_tables.h"

namespace {

std::string SimpleColumnList(const TableDef& table) {
  std::string list = "ID";
  for (const ColumnDef& column : table.SimpleColumns()) {
    list += ',';
    list += column.Name;
  }
  return list;
}

}  // namespace

int64_t InsertRecord(Database& db, int tableIndex, const RecordFields& fields, InsertMode mode) {
  const TableDef& table = ServerTable(tableIndex);
  std::string sql = mode == InsertMode::OrIgnore    ? "INSERT OR IGNORE INTO "
                    : mode == InsertMode::OrReplace ? "INSERT OR REPLACE INTO "
                                                    : "INSERT INTO ";
  sql += table.Name;
  std::string names;
  std::string marks;
  // A forced ID is the first column and the first parameter, so that the binding order below
  // follows the order of the names.
  if (fields.ForcedId) {
    names += "ID";
    marks += '?';
  }
  for (const auto& [column, value] : fields.Values) {
    if (!names.empty()) {
      names += ',';
      marks += ',';
    }
    names += column->Name;
    marks += '?';
  }
  // With no forced ID and no values, the row is added with each column's default.
  sql += names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")";
  CachedStatement statement = db.PrepareCached(std::move(sql));
  int index = 1;
  if (fields.ForcedId) statement->Bind(index++, *fields.ForcedId);
  // Values are bound without copying, so they must stay alive until Step has run; the caller's
  // fields do.
  for (const auto& [column, value] : fields.Values) statement->BindUncopied(index++, value);
  statement->Step();
  // No row changed, for example when OrIgnore meets an ID already in use, so there is no new ID to
  // report.
  if (db.Changes() == 0) return 0;
  return db.LastInsertRowId();
}

void UpdateRecord(Database& db, int tableIndex, int64_t id, const RecordFields& fields) {
  // With no values there is nothing to SET, so no statement is run.
  if (fields.Values.empty()) return;
  const TableDef& table = ServerTable(tableIndex);
  std::string sql = "UPDATE " + std::string(table.Name) + " SET ";
  for (size_t i = 0; i < fields.Values.size(); ++i) {
    if (i > 0) sql += ',';
    sql += fields.Values[i].first->Name;
    sql += "=?";
  }
  sql += " WHERE RowID=?";
  CachedStatement statement = db.PrepareCached(std::move(sql));
  int index = 1;
  for (const auto& [column, value] : fields.Values) statement->BindUncopied(index++, value);
  // The ID is the last parameter, after one for each value. An ID with no row changes nothing and
  // raises no error.
  statement->Bind(index, id);
  statement->Step();
}

void DeleteRecord(Database& db, int tableIndex, int64_t id) {
  CachedStatement statement = db.PrepareCached("DELETE FROM " + std::string(ServerTable(tableIndex).Name) + " WHERE RowID=?");
  statement->Bind(1, id);
  statement->Step();
  // Every column of every model table is checked, but only those that ReferencedTableIndex maps to
  // this table are reset. For example, deleting MO 7 sets the MO of each AuthUser row holding 7 to
  // 0.
  for (int other = 1; other <= ModelTableCount(); ++other) {
    const TableDef& table = ServerTable(other);
    for (const ColumnDef& column : table.Columns) {
      if (ReferencedTableIndex(table, column) != tableIndex) continue;
      CachedStatement clear = db.PrepareCached("UPDATE " + std::string(table.Name) + " SET " +
                                               std::string(column.Name) + "=0 WHERE " + std::string(column.Name) + "=?");
      clear->Bind(1, id);
      clear->Step();
    }
  }
}

std::optional<std::string> RecordJson(Database& db, int tableIndex, int64_t id, AnswerBound& bound) {
  const TableDef& table = ServerTable(tableIndex);
  Statement statement =
      db.Prepare("SELECT " + SimpleColumnList(table) + " FROM " + std::string(table.Name) + " WHERE RowID=?");
  statement.Bind(1, id);
  if (!statement.Step()) return std::nullopt;
  std::string out;
  for (int i = 0; i < statement.ColumnCount(); ++i) {
    // Each cell's prefix is "{" or ",", then the column name as a JSON string, then ':';
    // AppendBoundedCell receives this prefix with the cell.
    std::string prefix = i > 0 ? "," : "{";
    AppendJsonString(prefix, ResultColumnName(statement, i));
    prefix += ':';
    AppendBoundedCell(out, statement, i, prefix, &bound);
  }
  // The closing brace is added after all columns, so a record always gives at least {"ID":...}.
  out += '}';
  return out;
}
