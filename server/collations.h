#pragma once
// The two text collations of the register's columns, registered on every connection:
//  SYSTEMNOCASE - code point by code point after folding the code points below 256 to plain
//                 capitals by the Windows-1252 rules (é -> E); code points of 256 and above,
//                 Cyrillic included, compare as they are.
//  ISO8601      - the empty text first, then the valid ISO 8601 date-times by their instant
//                 to the millisecond, then every other text by SYSTEMNOCASE: a total order
//                 (what an index and ORDER BY need) that keeps dates in time order.

#include <sqlite3.h>

#include <string_view>

int CompareSystemNoCase(std::string_view a, std::string_view b);
int CompareIso8601(std::string_view a, std::string_view b);

// Throws std::runtime_error when SQLite refuses.
void RegisterCollations(sqlite3* db);
