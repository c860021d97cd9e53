/*
 * Converts records to and from the server's JSON by passing one of three FieldBinder visitors to
 * record.BindFields. JsonFieldWriter writes each bound column as a JSON member, RowReader copies
 * each column out of one row of a result table, and TimeStamper overwrites time-stamp columns. A
 * C++ double or qint64 alone does not say whether a column holds a date or a modification time. So
 * each visitor carries a ColumnTypes cursor that looks up the declared column type by name.
 */
#include "platform/rest/record_json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

#include "platform/format/date_codec.h"
#include "platform/rest/json_values.h"

namespace {

// The type of each bound column, found in the record's table definition; binders see the
// columns in declaration order, so the next column is tried first.
class ColumnTypes {
 public:
  explicit ColumnTypes(const TableDef& table) : table_(table) {}

  // The column at the cursor is checked first, by exact name; on a miss FieldIndex finds the
  // column and the cursor moves just past it. Example with columns A,B,C: asking for A, B, C hits
  // the fast path each time; asking for C first moves the cursor to 3, so a later A goes through
  // the lookup.
  ColumnType Of(std::string_view name) {
    const auto& columns = table_.Columns;
    if (next_ < columns.size() && columns[next_].Name == name) return columns[next_++].Type;
    const int index = table_.FieldIndex(name);
    // An undeclared name counts as Text and leaves the cursor where it was, so a double of that
    // name is treated as a plain number.
    if (index < 0) return ColumnType::Text;
    next_ = static_cast<size_t>(index) + 1;
    return columns[static_cast<size_t>(index)].Type;
  }

 private:
  const TableDef& table_;
  size_t next_ = 0;
};

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

class JsonFieldWriter : public FieldBinder {
 public:
  JsonFieldWriter(JsonWriter& writer, const TableDef& table) : writer_(writer), types_(table) {}

  void Bind(std::string_view name, QString& value) override {
    Key(name);
    const QByteArray utf8 = value.toUtf8();
    writer_.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
  }
  void Bind(std::string_view name, qint32& value) override {
    Key(name);
    writer_.Int(value);
  }
  void Bind(std::string_view name, qint64& value) override {
    Key(name);
    writer_.Int64(value);
  }
  // NaN and the infinities are written as strings, since JSON has no number for them; a DateTime
  // column becomes ISO 8601 text instead of a number.
  void Bind(std::string_view name, double& value) override {
    const ColumnType type = types_.Of(name);
    Key(name);
    if (type == ColumnType::DateTime) {
      const std::string iso = DateTimeToIso(value);
      writer_.String(iso.data(), static_cast<rapidjson::SizeType>(iso.size()));
    } else if (std::isnan(value)) {
      writer_.String("NaN");
    } else if (std::isinf(value)) {
      writer_.String(value > 0 ? "Infinity" : "-Infinity");
    } else {
      writer_.Double(value);
    }
  }
  void Bind(std::string_view name, bool& value) override {
    Key(name);
    writer_.Bool(value);
  }

 private:
  // The length is passed explicitly because a string_view need not end in a null character.
  void Key(std::string_view name) { writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }

  JsonWriter& writer_;
  ColumnTypes types_;
};

class RowReader : public FieldBinder {
 public:
  RowReader(const TSQLTableJSON& table, int row, const TableDef& def) : table_(table), row_(row), types_(def) {}

  // A column missing from the result table leaves the record's value as it was.
  void Bind(std::string_view name, QString& value) override {
    const int field = table_.FieldIndex(name);
    if (field >= 0) value = table_.GetString(row_, field);
  }
  void Bind(std::string_view name, qint32& value) override {
    const int field = table_.FieldIndex(name);
    // The 64-bit result is narrowed to 32 bits by the cast.
    if (field >= 0) value = static_cast<qint32>(Integer(field));
  }
  void Bind(std::string_view name, qint64& value) override {
    const int field = table_.FieldIndex(name);
    if (field >= 0) value = Integer(field);
  }
  void Bind(std::string_view name, double& value) override {
    // The type is looked up before the field check, so the cursor advances even when the result
    // table lacks this column.
    const ColumnType type = types_.Of(name);
    const int field = table_.FieldIndex(name);
    if (field < 0) return;
    const std::string_view text = table_.GetU(row_, field);
    switch (table_.Kind(row_, field)) {
      case CellKind::String:
        // A string in a DateTime column is read as ISO text; in any other column it is parsed as a
        // number, 0 when that fails.
        value = type == ColumnType::DateTime ? IsoToDateTime(text) : ParseJsonNumber(text).value_or(0);
        break;
      case CellKind::Number:
        value = ParseJsonNumber(text).value_or(0);
        if (type == ColumnType::DateTime) value = CalendarDateTimeOrZero(value);
        break;
      case CellKind::True: value = 1; break;
      // Null and any other cell kind read as 0.
      default: value = 0;
    }
  }
  void Bind(std::string_view name, bool& value) override {
    const int field = table_.FieldIndex(name);
    if (field < 0) return;
    const std::string_view text = table_.GetU(row_, field);
    switch (table_.Kind(row_, field)) {
      case CellKind::True: value = true; break;
      case CellKind::String:
        // A string is true when it is "true" in any ASCII case or a non-zero number, so "false",
        // "0" and non-numeric text give false.
        value = EqualsIgnoringAsciiCase(text, "true") || ParseJsonNumber(text).value_or(0) != 0;
        break;
      case CellKind::Number: value = ParseJsonNumber(text).value_or(0) != 0; break;
      default: value = false;
    }
  }

 private:
  // An exact integer parse comes first so large 64-bit values keep every digit. Otherwise a finite
  // number below 9.2e18 in magnitude (within the int64 range) is truncated toward zero: "12.9"
  // gives 12, "-3.5" gives -3, "1e19" gives 0.
  int64_t Integer(int field) const {
    const std::string_view text = table_.GetU(row_, field);
    switch (table_.Kind(row_, field)) {
      case CellKind::True: return 1;
      case CellKind::Number:
      case CellKind::String: {
        if (const auto whole = ParseJsonInteger(text)) return *whole;
        const double number = ParseJsonNumber(text).value_or(0);
        return std::isfinite(number) && std::fabs(number) < 9.2e18 ? static_cast<int64_t>(number) : 0;
      }
      default: return 0;
    }
  }

  const TSQLTableJSON& table_;
  int row_;
  ColumnTypes types_;
};

class TimeStamper : public FieldBinder {
 public:
  TimeStamper(const TableDef& table, qint64 now, bool adding) : types_(table), now_(now), adding_(adding) {}

  // Every overload calls Of, even when it changes nothing, to keep the cursor in step with the
  // declaration order.
  void Bind(std::string_view name, QString&) override { types_.Of(name); }
  void Bind(std::string_view name, qint32&) override { types_.Of(name); }
  void Bind(std::string_view name, qint64& value) override {
    const ColumnType type = types_.Of(name);
    // Only qint64 columns are stamped: ModTime always, CreateTime only when adding.
    if (type == ColumnType::ModTime || (adding_ && type == ColumnType::CreateTime)) value = now_;
  }
  void Bind(std::string_view name, double&) override { types_.Of(name); }
  void Bind(std::string_view name, bool&) override { types_.Of(name); }

 private:
  ColumnTypes types_;
  qint64 now_;
  bool adding_;
};

}  // namespace

std::string RecordToJson(TSQLRecord& record, bool withRowId) {
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  writer.StartObject();
  // RowID comes before the fields, as a batch update expects.
  if (withRowId) {
    writer.Key("RowID");
    writer.Int64(record.ID);
  }
  JsonFieldWriter fields(writer, record.Table());
  record.BindFields(fields);
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

void FillRecordFromRow(TSQLRecord& record, const TSQLTableJSON& table, int row) {
  // When the table has no ID column, record.ID is left as it was.
  if (table.FieldIndexID() >= 0) record.ID = table.GetAsInt64(row, table.FieldIndexID());
  RowReader reader(table, row, record.Table());
  record.BindFields(reader);
}

void SetRecordTimes(TSQLRecord& record, qint64 now, bool adding) {
  TimeStamper stamper(record.Table(), now, adding);
  record.BindFields(stamper);
}
