#pragma once
// A table of the record model: its name, its columns in declaration order and their types.

#include <string_view>
#include <vector>

enum class ColumnType {
  Text,         // UTF-8 text
  Integer,      // 32-bit signed
  Real,         // 64-bit floating point
  Boolean,
  DateTime,     // TDateTime, ISO 8601 text on the server
  ModTime,      // TTimeLog set on every add and update
  CreateTime,   // TTimeLog set on add
  Reference,    // ID of a row of another table
  Enumeration,  // ordinal
  Blob,         // not a simple column: never sent with a record
};

struct ColumnDef {
  std::string_view Name;
  ColumnType Type;
};

struct TableDef {
  std::string_view Name;
  std::vector<ColumnDef> Columns;

  // Index of the column named `name` regardless of ASCII case; -1 when there is none.
  int FieldIndex(std::string_view name) const;
  // Columns sent and read with a record: every column but the blobs.
  std::vector<ColumnDef> SimpleColumns() const;
};

bool IsSimpleColumn(ColumnType type);
// The column type as the server declares it in SQLite.
std::string_view SqliteColumnType(ColumnType type);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The names a record's row ID goes by: "ID" or "RowID", regardless of ASCII case.
bool IsIdName(std::string_view name);
