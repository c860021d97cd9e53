#pragma once
// Holds SQLite's own memory, of every connection together, to a budget: an allocation beyond it
// fails, and the statement that asked for it ends with SQLITE_NOMEM instead of the process
// growing without bound (a row of many large values is built whole before it is returned).

#include <cstddef>

// Call before SQLite's first use; false when SQLite was already in use.
bool LimitSqliteMemory(size_t bytes);
// The bytes SQLite holds now, as the limit counts them; 0 before LimitSqliteMemory.
size_t SqliteMemoryInUse();
