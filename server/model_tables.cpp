/*
 * Maps 1-based table indexes to the model's table definitions, putting the server's user table in
 * AuthUser's place, and tells which of AuthUser's reference columns point to which table.
 */
#include "model_tables.h"

int ModelTableIndex(std::string_view name) {
  const auto& tables = ModelTables();
  for (size_t i = 0; i < tables.size(); ++i) {
    if (EqualsIgnoringAsciiCase(tables[i]->Name, name)) return static_cast<int>(i) + 1;
  }
  return 0;
}

const TableDef& ServerTable(int tableIndex) {
  // at() throws std::out_of_range for index 0 or any index above the count.
  const TableDef& table = *ModelTables().at(static_cast<size_t>(tableIndex - 1));
  return &table == &AuthUserTable() ? UserTable() : table;
}

int ModelTableCount() { return static_cast<int>(ModelTables().size()); }

int ReferencedTableIndex(const TableDef& table, const ColumnDef& column) {
  // Only AuthUser's reference columns resolve to a table; every column of any other table gives 0.
  if (column.Type != ColumnType::Reference || !EqualsIgnoringAsciiCase(table.Name, AuthUserTable().Name)) return 0;
  if (EqualsIgnoringAsciiCase(column.Name, "GroupRights")) return ModelTableIndex(AuthGroupTable().Name);
  if (EqualsIgnoringAsciiCase(column.Name, "MO")) return ModelTableIndex(MOTable().Name);
  return 0;
}
