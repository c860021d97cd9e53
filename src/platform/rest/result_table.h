#pragma once
// The result table of a list query: row 0 the column names, rows 1 to RowCount the values.
// Parsed in place from the server's answer, which the table keeps: each cell refers to its
// text inside that buffer, so a table of many rows costs one allocation per row block.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Bytes a list answer's buffer needs beyond its end for the parse (the zero that ends it); a
// buffer with this much spare capacity is parsed without being copied.
inline constexpr size_t kJsonPadding = 1;

// The type of a column: given by SetFieldType, otherwise guessed from its first non-null
// value.
enum class SqlFieldType { Unknown, Integer, Float, Text, DateTime, TimeLog, Boolean, Blob };

// How a cell was written in JSON.
enum class CellKind : uint8_t { Null, String, Number, True, False };

class TSQLTableJSON {
 public:
  // A list answer in either layout: {"fieldCount":n,"values":[names...,values...],"rowCount":r}
  // (members in any order, names in any case) or [{"name":value,...},...]. Nothing when the
  // text is not one of them, the counts do not agree or it nests deeper than kMaxJsonDepth.
  static std::unique_ptr<TSQLTableJSON> Parse(std::string json);
  // One record object {"ID":17,"Name":"x",...} as a table of one row.
  static std::unique_ptr<TSQLTableJSON> ParseRecord(std::string json);

  int RowCount() const { return rowCount_; }
  int FieldCount() const { return fieldCount_; }

  // The column of that name regardless of ASCII case; "ID" and "RowID" both find the ID
  // column. -1 when there is none.
  int FieldIndex(std::string_view name) const;
  // The first column named ID or RowID; -1 when there is none.
  int FieldIndexID() const { return fieldIndexID_; }
  std::string_view FieldName(int field) const { return GetU(0, field); }

  // The cell's UTF-8 text: a string unescaped, a number as written, "true"/"false", and
  // empty for null or a cell outside the table. Valid while the table lives.
  std::string_view GetU(int row, int field) const;
  QString GetString(int row, int field) const;
  CellKind Kind(int row, int field) const;
  // An integer cell (or a text holding one); 0 otherwise.
  int64_t GetAsInt64(int row, int field) const;
  // An ISO 8601 text as a TDateTime, a TimeLog column's integer converted, another number
  // as it stands; 0 for anything else.
  double GetAsDateTime(int row, int field) const;

  // Reorders rows 1 to RowCount by the column, stably: integer and float columns by value,
  // date-time columns by date, others by text in Russian collation, ignoring case; empty
  // cells come first in ascending order. Row 0 stays in place.
  void Sort(int field, bool ascending);

  // The row whose ID column holds `id`; RowCount (or -1 when asked) when no row does.
  int RowFromID(int64_t id, bool notFoundMinusOne = false) const;

  // Types the column of that name (when there is one) for display; a size of -1 keeps the
  // size unknown.
  void SetFieldType(std::string_view name, SqlFieldType type, int size = -1);
  SqlFieldType FieldType(int field) const;
  // The size given with SetFieldType; -1 when none was given.
  int FieldSize(int field) const;

 private:
  struct Cell {
    uint32_t Offset;
    uint32_t Length;
    CellKind Kind;
  };
  class Builder;

  TSQLTableJSON() = default;
  static std::unique_ptr<TSQLTableJSON> ParseAs(std::string json, bool singleRecord);
  const Cell* CellAt(int row, int field) const;
  void GuessFieldTypes();

  std::string buffer_;
  std::vector<Cell> cells_;  // the names, then the rows
  int fieldCount_ = 0;
  int rowCount_ = 0;
  int fieldIndexID_ = -1;
  std::vector<SqlFieldType> types_;
  std::vector<int> sizes_;
};
