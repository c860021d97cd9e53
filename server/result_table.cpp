#include "result_table.h"

#include <algorithm>
#include <vector>

#include "http_error.h"
#include "json_text.h"
#include "records/record_schema.h"

namespace {

void AppendCompactHead(std::string& out, const std::vector<std::string>& names) {
  out += "{\"fieldCount\":";
  AppendJsonInteger(out, static_cast<int64_t>(names.size()));
  out += ",\"values\":[";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, names[i]);
  }
}

}  // namespace

std::string ResultColumnName(const Statement& statement, int column) {
  const char* name = sqlite3_column_name(statement.Handle(), column);
  const std::string_view text = name ? name : "";
  if (EqualsIgnoringAsciiCase(text, "ID") || EqualsIgnoringAsciiCase(text, "RowID")) return "ID";
  return std::string(text);
}

void AppendCell(std::string& out, const Statement& statement, int column) {
  sqlite3_stmt* stmt = statement.Handle();
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: AppendJsonInteger(out, sqlite3_column_int64(stmt, column)); break;
    case SQLITE_FLOAT: AppendJsonDouble(out, sqlite3_column_double(stmt, column)); break;
    case SQLITE_TEXT: AppendJsonString(out, statement.ColumnText(column)); break;
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt, column);
      const int size = sqlite3_column_bytes(stmt, column);
      AppendJsonBlob(out, {static_cast<const char*>(data), static_cast<size_t>(size)});
      break;
    }
    default: out += "null";
  }
}

size_t CellLength(const Statement& statement, int column) {
  sqlite3_stmt* stmt = statement.Handle();
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_TEXT: return JsonStringLength(statement.ColumnText(column));
    case SQLITE_BLOB: return JsonBlobLength(static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    default: {
      std::string number;
      AppendCell(number, statement, column);
      return number.size();
    }
  }
}

void AnswerBound::MakeRoom(std::string& out, size_t bytes) {
  constexpr size_t kFirstCapacity = size_t{1} << 16;
  if (bytes > maxBytes_ || out.size() > maxBytes_ - bytes) {
    throw HttpError(400, "The answer is larger than " + std::to_string(maxBytes_) + " bytes", "answer too large");
  }
  const size_t needed = out.size() + bytes + kEndRoom;
  if (needed <= out.capacity()) return;
  const size_t grown = std::max(needed, std::min(std::max(out.capacity() * 2, kFirstCapacity), maxBytes_ + kEndRoom));
  if (!share_.GrowTo(out.capacity() + grown)) {
    throw HttpError(503, "The server holds too many large answers; try again later", "answer budget spent");
  }
  {
    // std::string's own growth would choose a larger buffer than asked for.
    std::string moved;
    moved.reserve(grown);
    moved.append(out);
    out.swap(moved);
  }
  share_.ShrinkTo(out.capacity());
}

std::string WriteResultTable(Statement& statement, ResultLayout layout, AnswerBound* bound) {
  const int columns = statement.ColumnCount();
  std::vector<std::string> names;
  for (int i = 0; i < columns; ++i) names.push_back(ResultColumnName(statement, i));

  std::string out;
  bool hasRow = statement.Step();
  if (layout == ResultLayout::Expanded && hasRow) {
    std::vector<std::string> keys;
    for (const std::string& name : names) {
      std::string key;
      AppendJsonString(key, name);
      keys.push_back(key + ':');
    }
    out += '[';
    bool first = true;
    for (; hasRow; hasRow = statement.Step()) {
      for (int i = 0; i < columns; ++i) {
        const std::string_view separator = i > 0 ? "," : first ? "{" : ",{";
        const std::string& key = keys[static_cast<size_t>(i)];
        if (bound) bound->MakeRoom(out, separator.size() + key.size() + CellLength(statement, i));
        out += separator;
        out += key;
        AppendCell(out, statement, i);
      }
      first = false;
      out += '}';
    }
    out += "]\n";
    return out;
  }
  AppendCompactHead(out, names);
  int64_t rows = 0;
  for (; hasRow; hasRow = statement.Step()) {
    for (int i = 0; i < columns; ++i) {
      if (bound) bound->MakeRoom(out, 1 + CellLength(statement, i));
      out += ',';
      AppendCell(out, statement, i);
    }
    ++rows;
  }
  out += "],\"rowCount\":";
  AppendJsonInteger(out, rows);
  out += "}\n";
  return out;
}
