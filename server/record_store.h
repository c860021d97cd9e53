#pragma once
// The server's own statements on records: add, update, delete (keeping references to the
// deleted record consistent) and read by ID. Callers hold the write lock for changes.

#include <cstdint>
#include <optional>
#include <string>

#include "database.h"
#include "record_fields.h"
#include "result_table.h"

enum class InsertMode { Plain, OrIgnore, OrReplace };

// The new record's ID; 0 when OrIgnore left the table unchanged. SqliteError passes through.
int64_t InsertRecord(Database& db, int tableIndex, const RecordFields& fields, InsertMode mode = InsertMode::Plain);
void UpdateRecord(Database& db, int tableIndex, int64_t id, const RecordFields& fields);
void DeleteRecord(Database& db, int tableIndex, int64_t id);

// {"ID":17,<every simple column>} without a line feed, within `bound`; nothing when there is no
// such record. The errors of `bound` pass through.
std::optional<std::string> RecordJson(Database& db, int tableIndex, int64_t id, AnswerBound& bound);
