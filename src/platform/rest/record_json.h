#pragma once
// Records <-> JSON: the simple columns of a record as the register server reads and writes
// them. Text as UTF-8, TDateTime as ISO 8601 text ("" for 0), TTimeLog as integers, Booleans
// written true/false and read as true/false or 0/1.

#include <QtGlobal>
#include <string>

#include "platform/rest/result_table.h"
#include "platform/rest/sql_record.h"

// {"Field":value,...} with every simple column in declaration order; with `withRowId` the
// object starts with "RowID":<ID> (the form of a batch update).
std::string RecordToJson(TSQLRecord& record, bool withRowId = false);

// Fills the record from row `row` of `table`: ID from the ID column, every column found by
// name regardless of case; columns the table lacks keep their values.
void FillRecordFromRow(TSQLRecord& record, const TSQLTableJSON& table, int row);

// Sets every ModTime column, and when `adding` every CreateTime column, to `now`.
void SetRecordTimes(TSQLRecord& record, qint64 now, bool adding);
