/*
 * Turns a JSON list answer into a table without building a document tree. ParseAs appends a zero
 * to the buffer it keeps and runs rapidjson's in-place SAX reader into Builder, which records each
 * name and value as an offset, length and kind inside that buffer. Builder accepts a compact
 * object with fieldCount and values, an array of row objects, or one record object. ParseAs then
 * checks the counts and leaves the cells as row 0 of names followed by the rows. Accessors index
 * cells as row times field count plus field, and GuessFieldTypes types the columns once parsing
 * ends.
 */
#include "platform/rest/result_table.h"

#include <rapidjson/reader.h>

#include <limits>

#include "platform/format/date_codec.h"
#include "platform/rest/json_values.h"
#include "platform/rest/protocol/json_depth.h"
#include "platform/rest/protocol/table_definition.h"
#include "platform/rest/utf8_text.h"

namespace {

// A cheap shape test comes first: '-' at positions 4 and 7 as in YYYY-MM-DD, or a leading 'T' on
// at least 9 characters. Only those texts reach the full ParseIso.
bool LooksLikeIsoDateTime(std::string_view text) {
  const bool dateFirst = text.size() >= 10 && text[4] == '-' && text[7] == '-';
  const bool timeOnly = text.size() >= 9 && text[0] == 'T';
  return (dateFirst || timeOnly) && ParseIso(text).has_value();
}

// A text that starts with the fixed three-byte prefix counts as a blob; a shorter text simply
// fails the comparison.
bool IsBlobText(std::string_view text) { return text.substr(0, 3) == "\xEF\xBF\xB0"; }

// Column names are short: a loop beats a call to memcmp.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // At the first differing byte, the rest is compared ignoring ASCII case, so "Name" still
    // matches "NAME" and an exact match costs only the byte loop.
    if (a[i] != b[i]) return EqualsIgnoringAsciiCase(a.substr(i), b.substr(i));
  }
  return true;
}

}  // namespace

// SAX handler that records every cell of either layout as a place in the parsed buffer.
class TSQLTableJSON::Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  // `base` is the start of the table's buffer and `cells` is the table's own vector, so each
  // accepted value goes straight into the result.
  Builder(const char* base, bool singleRecord, std::vector<Cell>& cells)
      : base_(base), singleRecord_(singleRecord), cells_(cells) {}

  // Any event without its own handler ends the parse; with numbers read as strings, every number
  // arrives through RawNumber.
  bool Default() { return false; }
  bool Null() { return Scalar({0, 0, CellKind::Null}); }
  bool Bool(bool value) { return Scalar({0, 0, value ? CellKind::True : CellKind::False}); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    Cell cell{};
    // In-place parsing hands back pointers into the buffer with copy false; a copied text has no
    // offset there, so it is refused.
    return !copy && Place(text, length, CellKind::Number, cell) && Scalar(cell);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    Cell cell{};
    return !copy && Place(text, length, CellKind::String, cell) && Scalar(cell);
  }

  bool StartObject() {
    if (skipping_) {
      ++depth_;
      return true;
    }
    if (depth_ == 0) {
      // The top-level object is a compact list, unless ParseRecord asked for one record.
      layout_ = singleRecord_ ? Layout::Record : Layout::Compact;
    } else if (depth_ == 1 && layout_ == Layout::Expanded) {
      // Each row object of an array restarts the per-row field counter that Key and EndRow check.
      fieldInRow_ = 0;
    } else if (depth_ == 1 && layout_ == Layout::Compact && member_ == Member::Skip) {
      // The object value of an unknown member is ignored whole: skipping_ swallows everything
      // until Shallower brings the depth back to 1.
      skipping_ = true;
    } else {
      // Anything else, such as an object inside a row or inside values, fails the parse.
      return false;
    }
    ++depth_;
    return true;
  }

  bool EndObject(rapidjson::SizeType) {
    // depth_ is lowered first, so a row's end is seen at the depth of its container: 1 for array
    // rows, 0 for a single record.
    --depth_;
    if (skipping_) return Shallower();
    if (layout_ == Layout::Expanded && depth_ == 1) return EndRow();
    if (layout_ == Layout::Record && depth_ == 0) return EndRow();
    return true;
  }

  bool StartArray() {
    if (skipping_) {
      ++depth_;
      return true;
    }
    // A top-level array is the expanded layout; ParseRecord accepts no array at the top.
    if (depth_ == 0 && !singleRecord_) {
      layout_ = Layout::Expanded;
    } else if (depth_ == 1 && layout_ == Layout::Compact && member_ == Member::Values && !valuesSeen_) {
      inValues_ = valuesSeen_ = true;
    } else if (depth_ == 1 && layout_ == Layout::Compact && member_ == Member::Skip) {
      skipping_ = true;
    } else {
      return false;
    }
    ++depth_;
    return true;
  }

  bool EndArray(rapidjson::SizeType) {
    --depth_;
    if (skipping_) return Shallower();
    if (inValues_ && depth_ == 1) {
      inValues_ = false;
      member_ = Member::None;
    }
    return true;
  }

  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    if (skipping_) return true;
    Cell name{};
    // Keys must lie inside the buffer too, and their place is kept as a String cell for the first
    // row's names.
    if (copy || !Place(text, length, CellKind::String, name)) return false;
    const std::string_view key(text, length);
    // In a compact list, top-level keys only choose which member the next value belongs to,
    // matched ignoring ASCII case.
    if (layout_ == Layout::Compact && depth_ == 1) {
      if (EqualsIgnoringAsciiCase(key, "fieldCount")) member_ = Member::FieldCount;
      else if (EqualsIgnoringAsciiCase(key, "values")) member_ = Member::Values;
      else if (EqualsIgnoringAsciiCase(key, "rowCount")) member_ = Member::RowCount;
      else member_ = Member::Skip;
      return true;
    }
    // Row keys count only directly inside a row object: depth 2 in an array of rows, depth 1 in a
    // single record.
    const bool rowKey = (layout_ == Layout::Expanded && depth_ == 2) || (layout_ == Layout::Record && depth_ == 1);
    if (!rowKey) return false;
    // Keys of the first row are collected here; EndRow moves them to the front of cells_ as row 0.
    if (rowsDone_ == 0) {
      names_.push_back(name);
      return true;
    }
    // Later rows repeat the names of the first, in the same order.
    if (fieldInRow_ >= names_.size()) return false;
    // After the first row, cells_ begins with the names, so the cell at the current field index is
    // the name this key must repeat. A row with an extra key fails the size check above.
    const Cell& expected = cells_[fieldInRow_];
    const std::string_view expectedName(base_ + expected.Offset, expected.Length);
    return SameName(expectedName, key);
  }

  // The counts the answer stated; -1 when it did not.
  int64_t StatedFieldCount() const { return fieldCount_; }
  int64_t StatedRowCount() const { return rowCount_; }
  bool IsCompact() const { return layout_ == Layout::Compact; }
  size_t RowsDone() const { return rowsDone_; }
  size_t NameCount() const { return names_.size(); }

 private:
  enum class Layout { None, Compact, Expanded, Record };
  enum class Member { None, FieldCount, Values, RowCount, Skip };

  bool Place(const char* text, rapidjson::SizeType length, CellKind kind, Cell& cell) const {
    const std::ptrdiff_t offset = text - base_;
    // Offsets are kept in 32 bits, and any pointer before the base or beyond that range is
    // refused.
    if (offset < 0 || static_cast<uint64_t>(offset) > std::numeric_limits<uint32_t>::max()) return false;
    cell = {static_cast<uint32_t>(offset), length, kind};
    return true;
  }

  bool Shallower() {
    // Skipping ends, and the member resets, only when the skipped value closes back to the level
    // of the compact object.
    if (depth_ == 1) {
      skipping_ = false;
      member_ = Member::None;
    }
    return true;
  }

  // A scalar is accepted only where a cell belongs: directly in a row, directly in the values
  // array, or as a member value of the compact object.
  bool Scalar(const Cell& cell) {
    if (skipping_) return true;
    switch (layout_) {
      case Layout::Expanded:
        if (depth_ != 2) return false;
        cells_.push_back(cell);
        ++fieldInRow_;
        return true;
      case Layout::Record:
        if (depth_ != 1) return false;
        cells_.push_back(cell);
        ++fieldInRow_;
        return true;
      case Layout::Compact:
        if (depth_ == 2 && inValues_) {
          cells_.push_back(cell);
          return true;
        }
        if (depth_ == 1) return MemberValue(cell);
        return false;
      case Layout::None:
        return false;
    }
    return false;
  }

  bool MemberValue(const Cell& cell) {
    const Member member = member_;
    // The member is cleared before the checks, so each key governs exactly one value.
    member_ = Member::None;
    if (member == Member::Skip) return true;
    if (member != Member::FieldCount && member != Member::RowCount) return false;
    if (cell.Kind != CellKind::Number) return false;
    const auto count = ParseJsonInteger(std::string_view(base_ + cell.Offset, cell.Length));
    // A count must parse as an integer from 0 to INT_MAX, for example 3; anything else fails the
    // parse.
    if (!count || *count < 0 || *count > std::numeric_limits<int>::max()) return false;
    (member == Member::FieldCount ? fieldCount_ : rowCount_) = *count;
    return true;
  }

  bool EndRow() {
    if (rowsDone_ == 0) {
      // The first row's names go in front, as row 0.
      cells_.insert(cells_.begin(), names_.begin(), names_.end());
    } else if (fieldInRow_ != names_.size()) {
      // Every later row must hold exactly as many values as the first row had names.
      return false;
    }
    ++rowsDone_;
    // Stopping before INT_MAX rows keeps RowCount representable as an int.
    return rowsDone_ < static_cast<size_t>(std::numeric_limits<int>::max());
  }

  const char* base_;
  bool singleRecord_;
  std::vector<Cell>& cells_;
  Layout layout_ = Layout::None;
  Member member_ = Member::None;
  int depth_ = 0;
  bool skipping_ = false;
  bool inValues_ = false;
  bool valuesSeen_ = false;
  int64_t fieldCount_ = -1;
  int64_t rowCount_ = -1;
  std::vector<Cell> names_;
  size_t fieldInRow_ = 0;
  size_t rowsDone_ = 0;
};

std::unique_ptr<TSQLTableJSON> TSQLTableJSON::Parse(std::string json) { return ParseAs(std::move(json), false); }

std::unique_ptr<TSQLTableJSON> TSQLTableJSON::ParseRecord(std::string json) { return ParseAs(std::move(json), true); }

std::unique_ptr<TSQLTableJSON> TSQLTableJSON::ParseAs(std::string json, bool singleRecord) {
  // Cell offsets are 32-bit, so an answer this large could not be addressed and is refused.
  if (json.size() >= std::numeric_limits<uint32_t>::max()) return nullptr;
  std::unique_ptr<TSQLTableJSON> table(new TSQLTableJSON);
  // The table owns the answer from here on, because cells and the string_views returned by GetU
  // point into it.
  table->buffer_ = std::move(json);
  // The in-place parse ends at the first zero.
  table->buffer_.append(kJsonPadding, '\0');
  // base is taken after the padding is appended, so it stays valid for the whole parse.
  char* base = table->buffer_.data();
  // About one cell for every 16 bytes of a typical list: few reallocations on large answers.
  table->cells_.reserve(table->buffer_.size() / 16);
  Builder builder(base, singleRecord, table->cells_);
  DepthLimitedHandler<Builder> limited(builder);
  rapidjson::InsituStringStream stream(base);
  rapidjson::Reader reader;
  // In-place mode unescapes strings inside the buffer, numbers arrive as their raw text, and
  // iterative mode avoids recursion. Any handler that returns false makes Parse report an error,
  // and no table is returned.
  constexpr unsigned kFlags =
      rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
  if (reader.Parse<kFlags>(stream, limited).IsError()) return nullptr;

  size_t fields = 0;
  size_t rows = 0;
  if (builder.IsCompact()) {
    const int64_t stated = builder.StatedFieldCount();
    const size_t cells = table->cells_.size();
    // Compact example: fieldCount 3 with 9 values gives 3 names and 2 rows; 8 values, or fewer
    // than 3, fail.
    if (stated < 0) {
      return nullptr;  // no list without its column count
    } else if (stated == 0) {
      if (cells != 0) return nullptr;
    } else {
      fields = static_cast<size_t>(stated);
      if (cells < fields || cells % fields != 0) return nullptr;
      rows = cells / fields - 1;
    }
    // rowCount may be absent, but when present it must equal the number of rows the values formed.
    if (builder.StatedRowCount() >= 0 && static_cast<size_t>(builder.StatedRowCount()) != rows) return nullptr;
    // The leading cells are the column names, so each must be a JSON string.
    for (size_t i = 0; i < fields; ++i) {
      if (table->cells_[i].Kind != CellKind::String) return nullptr;
    }
  } else {
    // The other layouts counted their names and finished rows themselves; an empty top-level array
    // gives 0 fields and 0 rows.
    fields = builder.NameCount();
    rows = builder.RowsDone();
    if (singleRecord && rows != 1) return nullptr;
  }
  if (fields > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      rows > static_cast<size_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  table->fieldCount_ = static_cast<int>(fields);
  table->rowCount_ = static_cast<int>(rows);
  // The first column whose name is an ID name becomes the column that FieldIndex and RowFromID use
  // for IDs.
  for (int i = 0; i < table->fieldCount_; ++i) {
    if (IsIdName(table->FieldName(i))) {
      table->fieldIndexID_ = i;
      break;
    }
  }
  table->sizes_.assign(fields, -1);
  table->GuessFieldTypes();
  return table;
}

void TSQLTableJSON::GuessFieldTypes() {
  types_.assign(static_cast<size_t>(fieldCount_), SqlFieldType::Unknown);
  for (int field = 0; field < fieldCount_; ++field) {
    // Only the first non-null value of a column decides its type, so a column that is null
    // throughout stays Unknown. TimeLog is never guessed.
    for (int row = 1; row <= rowCount_; ++row) {
      const Cell* cell = CellAt(row, field);
      if (cell->Kind == CellKind::Null) continue;
      const std::string_view text(buffer_.data() + cell->Offset, cell->Length);
      SqlFieldType type = SqlFieldType::Text;
      switch (cell->Kind) {
        case CellKind::Number: type = IsJsonFloat(text) ? SqlFieldType::Float : SqlFieldType::Integer; break;
        case CellKind::True:
        case CellKind::False: type = SqlFieldType::Boolean; break;
        case CellKind::String:
          // The blob prefix is tested before the date shape, and any other string is Text.
          type = IsBlobText(text) ? SqlFieldType::Blob
                 : LooksLikeIsoDateTime(text) ? SqlFieldType::DateTime
                                              : SqlFieldType::Text;
          break;
        case CellKind::Null: break;
      }
      types_[static_cast<size_t>(field)] = type;
      break;
    }
  }
}

// Row 0 holds the names, so rows run from 0 to RowCount inclusive; with 3 fields, row 2 field 1 is
// cell 2*3+1 = 7. Anything out of range gives null.
const TSQLTableJSON::Cell* TSQLTableJSON::CellAt(int row, int field) const {
  if (row < 0 || row > rowCount_ || field < 0 || field >= fieldCount_) return nullptr;
  return &cells_[static_cast<size_t>(row) * static_cast<size_t>(fieldCount_) + static_cast<size_t>(field)];
}

int TSQLTableJSON::FieldIndex(std::string_view name) const {
  // Any ID name resolves to the ID column found at parse time, not by searching the names.
  if (IsIdName(name)) return fieldIndexID_;
  for (int i = 0; i < fieldCount_; ++i) {
    if (EqualsIgnoringAsciiCase(FieldName(i), name)) return i;
  }
  return -1;
}

std::string_view TSQLTableJSON::GetU(int row, int field) const {
  const Cell* cell = CellAt(row, field);
  if (!cell) return {};
  switch (cell->Kind) {
    case CellKind::Null: return {};
    case CellKind::True: return "true";
    case CellKind::False: return "false";
    case CellKind::String:
    case CellKind::Number: return std::string_view(buffer_.data() + cell->Offset, cell->Length);
  }
  return {};
}

QString TSQLTableJSON::GetString(int row, int field) const {
  const std::string_view text = GetU(row, field);
  return Utf8Text(text);
}

CellKind TSQLTableJSON::Kind(int row, int field) const {
  const Cell* cell = CellAt(row, field);
  return cell ? cell->Kind : CellKind::Null;
}

int64_t TSQLTableJSON::GetAsInt64(int row, int field) const {
  const CellKind kind = Kind(row, field);
  // Booleans and nulls give 0, and so does text that does not parse as an integer.
  if (kind != CellKind::Number && kind != CellKind::String) return 0;
  return ParseJsonInteger(GetU(row, field)).value_or(0);
}

double TSQLTableJSON::GetAsDateTime(int row, int field) const {
  const std::string_view text = GetU(row, field);
  switch (Kind(row, field)) {
    case CellKind::String: return IsoToDateTime(text);
    case CellKind::Number:
      // A number is read as a TimeLog only when SetFieldType typed the column so, since guessing
      // never yields TimeLog.
      if (FieldType(field) == SqlFieldType::TimeLog) return TimeLogToDateTime(ParseJsonInteger(text).value_or(0));
      return CalendarDateTimeOrZero(ParseJsonNumber(text).value_or(0));
    default: return 0;
  }
}

int TSQLTableJSON::RowFromID(int64_t id, bool notFoundMinusOne) const {
  if (fieldIndexID_ >= 0) {
    // The ID column is scanned linearly and the first row holding the id wins; a table without an
    // ID column always reports not found.
    for (int row = 1; row <= rowCount_; ++row) {
      if (GetAsInt64(row, fieldIndexID_) == id) return row;
    }
  }
  return notFoundMinusOne ? -1 : rowCount_;
}

void TSQLTableJSON::SetFieldType(std::string_view name, SqlFieldType type, int size) {
  const int field = FieldIndex(name);
  // A name that is not in the table is ignored, and types and sizes stay as they were.
  if (field < 0) return;
  types_[static_cast<size_t>(field)] = type;
  sizes_[static_cast<size_t>(field)] = size;
}

SqlFieldType TSQLTableJSON::FieldType(int field) const {
  if (field < 0 || field >= fieldCount_) return SqlFieldType::Unknown;
  return types_[static_cast<size_t>(field)];
}

int TSQLTableJSON::FieldSize(int field) const {
  if (field < 0 || field >= fieldCount_) return -1;
  return sizes_[static_cast<size_t>(field)];
}
