#pragma once
// The field values of a record as a client sends them: a JSON object of "Column":value.
// Strings are TEXT (a U+FFF0 string a Base64 BLOB, a U+FFF1 string a date text without its
// marker), numbers as written, true/false 1/0, null NULL, nested objects and arrays their
// JSON text. "ID" or "RowID" forces the record's ID, from 1 to below kMaxForcedId: a table whose
// highest ID were near 2^63 could take no further adds, and JSON numbers from 2^53 on are inexact.
// Each column, and the ID, is named once at most, in any case of its letters.

#include <rapidjson/document.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_budget.h"
#include "client_json.h"
#include "inline_parameters.h"
#include "records/record_schema.h"

inline constexpr int64_t kMaxForcedId = int64_t{1} << 53;

struct RecordFields {
  std::optional<int64_t> ForcedId;
  std::vector<std::pair<const ColumnDef*, SqlValue>> Values;
};

// Throws HttpError 400 when `object` is no JSON object, names a column `table` lacks or names
// one twice, or forces an ID below 1 or of kMaxForcedId or more.
RecordFields ReadRecordFields(const ClientValue& object, const TableDef& table);
// The same from JSON text (see ParseClientJson), read within `budget`.
RecordFields ParseRecordFields(std::string_view json, const TableDef& table, ByteBudget& budget);
// The memory that `fields` hold outside their own object, as far as their sizes tell.
size_t HeldBytes(const RecordFields& fields);

// One JSON value as the SQL value it is stored as.
SqlValue JsonToSqlValue(const ClientValue& value);
