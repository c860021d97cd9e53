#pragma once
// The register's tables: names, columns in declaration order (base classes' columns first)
// and column types. One definition for the client's JSON mapping and the server's schema.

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
// The column type as the register server declares it in SQLite.
std::string_view SqliteColumnType(ColumnType type);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

const TableDef& AuthUserTable();
const TableDef& AuthGroupTable();
const TableDef& MOTable();
const TableDef& OptionsTable();
const TableDef& RecsTable();
const TableDef& MestoUkusaTable();
const TableDef& WorkTable();
const TableDef& RemainingTable();
const TableDef& ObrabTable();
// The user account as the user import writes it: table AuthUser with the register's columns.
const TableDef& UserTable();

// The client's model, in registration order.
const std::vector<const TableDef*>& ModelTables();
// A model table by name regardless of ASCII case; nullptr when there is none.
const TableDef* FindModelTable(std::string_view name);
