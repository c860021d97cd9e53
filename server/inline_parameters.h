#pragma once
// Inline parameters :(value): inside SQL texts: each becomes a "?" placeholder and its value
// is bound. Contents: 'text' or "text" (the quote doubled inside), a number (INTEGER, or
// REAL with a "." or an exponent), null; a quoted text starting with U+FFF0 is Base64 for a
// BLOB, one starting with U+FFF1 a date text whose marker is dropped. When any parameter is
// malformed, none is extracted and the SQL stays as it was. Reading stops at the first parameter
// beyond kMaxInlineParameters, so that no more values are built than a statement may bind.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SqlValue {
  enum class Kind { Null, Integer, Real, Text, Blob };
  Kind Type = Kind::Null;
  int64_t Integer = 0;
  double Real = 0;
  std::string Bytes;  // Text and Blob

  static SqlValue MakeNull() { return {}; }
  static SqlValue MakeInteger(int64_t value) { return {Kind::Integer, value, 0, {}}; }
  static SqlValue MakeReal(double value) { return {Kind::Real, 0, value, {}}; }
  static SqlValue MakeText(std::string text) { return {Kind::Text, 0, 0, std::move(text)}; }
  static SqlValue MakeBlob(std::string bytes) { return {Kind::Blob, 0, 0, std::move(bytes)}; }

  bool operator==(const SqlValue&) const = default;
};

// The placeholders a statement may hold, as SQLite's connections are set (see Database).
inline constexpr int kMaxInlineParameters = 32766;

struct ExtractedSql {
  std::string Sql;
  std::vector<SqlValue> Parameters;
  bool Malformed = false;  // a parameter could not be read: Sql is the text unchanged
  bool TooMany = false;    // more than kMaxInlineParameters: nothing is extracted and Sql is empty
};

ExtractedSql ExtractInlineParameters(std::string_view sql);
