/*
 * Looks up columns regardless of case and maps column types to the SQLite declarations the server
 * uses. Case folding only touches A-Z, so non-ASCII UTF-8 bytes must match exactly.
 */
#include "platform/rest/protocol/table_definition.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsIdName(std::string_view name) {
  return EqualsIgnoringAsciiCase(name, "ID") || EqualsIgnoringAsciiCase(name, "RowID");
}

// Returns the first match in declaration order; of two names that differ only in case, the later
// one is never found.
int TableDef::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (EqualsIgnoringAsciiCase(Columns[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

// Copies every definition but the blobs, in declaration order; the names are string_views, so they
// refer to the same text as Columns.
std::vector<ColumnDef> TableDef::SimpleColumns() const {
  std::vector<ColumnDef> simple;
  for (const ColumnDef& column : Columns) {
    if (IsSimpleColumn(column.Type)) simple.push_back(column);
  }
  return simple;
}

bool IsSimpleColumn(ColumnType type) { return type != ColumnType::Blob; }

// Every integer-like type, timestamps, references and enumerations included, is declared INTEGER.
// The trailing return covers values outside the enum.
std::string_view SqliteColumnType(ColumnType type) {
  switch (type) {
    case ColumnType::Text: return "TEXT COLLATE SYSTEMNOCASE";
    case ColumnType::DateTime: return "TEXT COLLATE ISO8601";
    case ColumnType::Real: return "FLOAT";
    case ColumnType::Blob: return "BLOB";
    case ColumnType::Integer:
    case ColumnType::Boolean:
    case ColumnType::ModTime:
    case ColumnType::CreateTime:
    case ColumnType::Reference:
    case ColumnType::Enumeration: return "INTEGER";
  }
  return "INTEGER";
}
