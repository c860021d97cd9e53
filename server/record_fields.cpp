/*
 * Turns a client's JSON record into column and value pairs for the record statements.
 * ReadRecordFields matches each member name to the table's columns, applies the rules for a forced
 * ID and maps each value through JsonToSqlValue. ParseRecordFields parses the text within a byte
 * budget first. HeldBytes estimates the heap memory the result keeps.
 */
#include "record_fields.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base64.h"
#include "client_json.h"
#include "http_error.h"
#include "json_text.h"

SqlValue JsonToSqlValue(const ClientValue& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType: return SqlValue::MakeNull();
    case rapidjson::kFalseType: return SqlValue::MakeInteger(0);
    case rapidjson::kTrueType: return SqlValue::MakeInteger(1);
    case rapidjson::kNumberType:
      // Numbers that fit int64 become INTEGER; fractions and numbers beyond int64, such as 1e20,
      // become REAL.
      if (value.IsInt64()) return SqlValue::MakeInteger(value.GetInt64());
      return SqlValue::MakeReal(value.GetDouble());
    case rapidjson::kStringType: {
      const std::string_view text(value.GetString(), value.GetStringLength());
      // The markers are tested before plain text; a BLOB string whose Base64 does not decode is
      // refused with 400.
      if (text.starts_with(kBlobMarker)) {
        auto bytes = DecodeBase64(text.substr(kBlobMarker.size()));
        if (!bytes) throw HttpError(400, {}, "malformed BLOB value");
        return SqlValue::MakeBlob(std::move(*bytes));
      }
      if (text.starts_with(kDateMarker)) return SqlValue::MakeText(std::string(text.substr(kDateMarker.size())));
      return SqlValue::MakeText(std::string(text));
    }
    case rapidjson::kObjectType:
    case rapidjson::kArrayType: {
      // Objects and arrays are stored as their compact JSON text.
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      value.Accept(writer);
      return SqlValue::MakeText(std::string(buffer.GetString(), buffer.GetSize()));
    }
  }
  // Reached only when GetType gives a value outside the cases above.
  return SqlValue::MakeNull();
}

RecordFields ReadRecordFields(const ClientValue& object, const TableDef& table) {
  if (!object.IsObject()) throw HttpError(400, {}, "the record is no JSON object");
  RecordFields fields;
  fields.Values.reserve(object.MemberCount());
  // Clients send the columns in declaration order: the one after the last found is tried first.
  size_t next = 0;
  std::vector<bool> named(table.Columns.size());
  for (const auto& member : object.GetObject()) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    if (IsIdName(name)) {
      // A second ID member is refused even when its name is spelled differently from the first.
      if (fields.ForcedId) throw HttpError(400, {}, "the record's ID is named twice");
      if (!member.value.IsInt64()) throw HttpError(400, {}, "the record's ID is no integer");
      if (member.value.GetInt64() < 1) throw HttpError(400, {}, "the record's ID is below 1");
      // kMaxForcedId is 2^53, so the highest ID accepted is 2^53-1.
      if (member.value.GetInt64() >= kMaxForcedId) throw HttpError(400, {}, "the record's ID is 2^53 or more");
      fields.ForcedId = member.value.GetInt64();
      continue;
    }
    // The fast path compares names exactly; when it misses, FieldIndex is used. For example, with
    // columns A, B, C and members A then B, B is found at next=1 without a search.
    const int index = next < table.Columns.size() && table.Columns[next].Name == name ? static_cast<int>(next)
                                                                                       : table.FieldIndex(name);
    if (index < 0) throw HttpError(400, {}, "no such column");
    // The scope checks read one value and the statement must store that same one.
    if (named[static_cast<size_t>(index)]) throw HttpError(400, {}, "a column is named twice");
    named[static_cast<size_t>(index)] = true;
    // The next member is looked for right after the column just found, even when that column was
    // found out of order.
    next = static_cast<size_t>(index) + 1;
    fields.Values.emplace_back(&table.Columns[static_cast<size_t>(index)], JsonToSqlValue(member.value));
  }
  return fields;
}

RecordFields ParseRecordFields(std::string_view json, const TableDef& table, ByteBudget& budget) {
  // Every value is built as its own string or byte array, so the fields do not refer into the
  // document that is freed on return.
  JsonMemory memory(budget);
  ClientDocument document(memory);
  ParseClientJson(json, document);
  return ReadRecordFields(document.Root(), table);
}

size_t HeldBytes(const RecordFields& fields) {
  // The vector's whole capacity is counted, not only its size.
  size_t bytes = fields.Values.capacity() * sizeof(fields.Values[0]);
  for (const auto& [column, value] : fields.Values) {
    // A text beyond the string's own room is on the heap.
    if (value.Bytes.capacity() > std::string().capacity()) bytes += value.Bytes.capacity() + 1;
  }
  return bytes;
}
