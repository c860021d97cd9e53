/*
 * Holds all of SQLite's heap memory to one ByteBudget by wrapping the allocator SQLite was already
 * using. Malloc and Realloc reserve the rounded size with Take before they call the base
 * allocator. When Take refuses, they return null, which SQLite treats as out of memory. Once a
 * block exists, Settle corrects the count to the size xSize reports, and Free gives that size
 * back. LimitSqliteMemory saves the current methods in `base` and only then installs the wrappers,
 * which all call through `base`.
 */
#include "sqlite_memory.h"

#include <sqlite3.h>

#include "byte_budget.h"

namespace {

sqlite3_mem_methods base;
ByteBudget* budget = nullptr;

// Brings what the budget counts for a block from `taken` to its real size.
void Settle(size_t taken, size_t actual) {
  // Example: 24 bytes reserved but xSize reports 32, so 8 more are charged; had it reported 16, 8
  // would be given back.
  if (actual > taken) budget->Charge(actual - taken);
  if (actual < taken) budget->Give(taken - actual);
}

void* Malloc(int bytes) {
  // The reservation uses the rounded size because that is what the base allocator may hand out,
  // not the bytes asked for.
  const auto wanted = static_cast<size_t>(base.xRoundup(bytes));
  if (!budget->Take(wanted)) return nullptr;
  void* block = base.xMalloc(bytes);
  if (!block) {
    // A failed allocation returns its reservation, so the budget counts only blocks SQLite really
    // holds.
    budget->Give(wanted);
    return nullptr;
  }
  Settle(wanted, static_cast<size_t>(base.xSize(block)));
  return block;
}

void Free(void* block) {
  if (!block) return;
  // The size is read before xFree, since a freed block can no longer be asked.
  const auto size = static_cast<size_t>(base.xSize(block));
  base.xFree(block);
  budget->Give(size);
}

void* Realloc(void* block, int bytes) {
  const auto old = static_cast<size_t>(base.xSize(block));
  const auto wanted = static_cast<size_t>(base.xRoundup(bytes));
  // The growth is taken first; a shrink is given back once done.
  const size_t growth = wanted > old ? wanted - old : 0;
  // Only growth is reserved up front: from 64 to 96 bytes takes 32, while a shrink takes nothing.
  if (growth > 0 && !budget->Take(growth)) return nullptr;
  void* moved = base.xRealloc(block, bytes);
  if (!moved) {
    budget->Give(growth);
    return nullptr;
  }
  // The budget now counts old + growth for this block; settling to the moved block's size gives
  // back a shrink, e.g. 32 bytes for 96 down to 64.
  Settle(old + growth, static_cast<size_t>(base.xSize(moved)));
  return moved;
}

int Size(void* block) { return base.xSize(block); }
int Roundup(int bytes) { return base.xRoundup(bytes); }
int Init(void* data) { return base.xInit(data); }
void Shutdown(void* data) { base.xShutdown(data); }

}  // namespace

bool LimitSqliteMemory(size_t bytes) {
  if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &base) != SQLITE_OK) return false;
  // A function-local static is initialized once, so only the first call's limit counts; it lives
  // to program exit, as long as SQLite may allocate.
  static ByteBudget limit(bytes);
  budget = &limit;
  // pAppData is passed on so that the base Init and Shutdown get their own data.
  sqlite3_mem_methods counted{Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, base.pAppData};
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK;
}

size_t SqliteMemoryInUse() { return budget ? budget->Used() : 0; }
