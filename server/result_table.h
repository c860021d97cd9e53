#pragma once
// A statement's rows as the protocol's JSON table, in one of its two layouts:
//   expanded  [{"ID":1,"Name":"a"},{"ID":2,"Name":"b"}]      (zero rows: the compact layout)
//   compact   {"fieldCount":2,"values":["ID","Name",1,"a",2,"b"],"rowCount":2}
// Both end with a line feed. A column that is the row ID (ID, id, RowID) is named "ID".

#include <string>

#include "database.h"

enum class ResultLayout { Expanded, Compact };

// Steps `statement` to its end; SqliteError passes through.
std::string WriteResultTable(Statement& statement, ResultLayout layout);

// The value of one column of the current row, written by its storage class.
void AppendCell(std::string& out, const Statement& statement, int column);
// The name of a result column as the protocol writes it.
std::string ResultColumnName(const Statement& statement, int column);
