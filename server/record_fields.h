#pragma once
// The field values of a record as a client sends them: a JSON object of "Column":value.
// Strings are TEXT (a U+FFF0 string a Base64 BLOB, a U+FFF1 string a date text without its
// marker), numbers as written, true/false 1/0, null NULL, nested objects and arrays their
// JSON text. "ID" or "RowID" forces the record's ID.

#include <rapidjson/document.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "inline_parameters.h"
#include "records/record_schema.h"

struct RecordFields {
  std::optional<int64_t> ForcedId;
  std::vector<std::pair<const ColumnDef*, SqlValue>> Values;
};

// Throws HttpError 400 when `object` is no JSON object or names a column `table` lacks.
RecordFields ReadRecordFields(const rapidjson::Value& object, const TableDef& table);
// The same from JSON text; throws HttpError 400 when the text is no valid JSON.
RecordFields ParseRecordFields(std::string_view json, const TableDef& table);

// One JSON value as the SQL value it is stored as.
SqlValue JsonToSqlValue(const rapidjson::Value& value);
