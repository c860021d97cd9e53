/*
 * Decides, action by action as SQLite prepares a session's statement, what it may do, and records
 * whether a read was refused, a model table read and only listed functions called. ForSession
 * resets these records before each statement; with no rights set every action passes.
 */
#include "sql_authorizer.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "model_tables.h"
#include "mo_write_scope.h"
#include "records/record_schema.h"

namespace {

// Built-in functions whose result depends on their arguments alone. The date and time
// functions are not among them: 'now' reads the clock.
constexpr std::array<std::string_view, 36> kStableFunctions{
    "abs",    "avg",   "char",     "coalesce", "count",  "format",    "glob",   "group_concat", "hex",
    "ifnull", "iif",   "instr",    "length",   "like",   "likely",    "lower",  "ltrim",        "max",
    "min",    "nullif", "printf",  "quote",    "replace", "round",    "rtrim",  "sign",         "string_agg",
    "substr", "substring", "sum",  "total",    "trim",   "typeof",    "unicode", "unlikely",    "upper"};

// Names are compared ignoring ASCII case, since SQL may write a function name in any case.
bool IsStableFunction(std::string_view name) {
  return std::any_of(kStableFunctions.begin(), kStableFunctions.end(),
                     [&](std::string_view stable) { return EqualsIgnoringAsciiCase(stable, name); });
}

}  // namespace

void SqlAuthorizer::ForSession(const AccessRights& rights, SqlPurpose purpose, bool ownMOOnly) {
  rights_ = &rights;
  purpose_ = purpose;
  ownMOOnly_ = ownMOOnly;
  readDenied_ = readsModelTable_ = false;
  stableFunctions_ = true;
}

void SqlAuthorizer::ForServer() { rights_ = nullptr; }

int SqlAuthorizer::Callback(void* self, int action, const char* first, const char* second, const char*,
                            const char*) {
  return static_cast<SqlAuthorizer*>(self)->Decide(action, first, second);
}

int SqlAuthorizer::DenyRead() {
  readDenied_ = true;
  return SQLITE_DENY;
}

int SqlAuthorizer::Decide(int action, const char* first, const char* second) {
  // Null rights come from ForServer: the server's own statements pass everything.
  if (rights_ == nullptr) return SQLITE_OK;
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_FUNCTION: {
      const std::string_view name = second ? second : "";
      if (EqualsIgnoringAsciiCase(name, "load_extension") || EqualsIgnoringAsciiCase(name, "fts3_tokenizer")) {
        return SQLITE_DENY;
      }
      // One unlisted function marks the statement unstable until the next ForSession.
      if (!IsStableFunction(name)) stableFunctions_ = false;
      return SQLITE_OK;
    }
    case SQLITE_READ: {
      const int table = ModelTableIndex(first ? first : "");
      // Index 0 means no model table; reading one then needs kSelectWithoutTable.
      if (table == 0) return rights_->Has(AccessRights::kSelectWithoutTable) ? SQLITE_OK : DenyRead();
      readsModelTable_ = true;
      return rights_->Allows(TableRight::Read, table) ? SQLITE_OK : DenyRead();
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
      const int table = ModelTableIndex(first ? first : "");
      if (purpose_ != SqlPurpose::Execute || table == 0) return SQLITE_DENY;
      // A limited session changes neither the MO table nor any table whose rows have an owner MO.
      if (ownMOOnly_ && (&ServerTable(table) == &MOTable() || HasOwnerMO(table))) return SQLITE_DENY;
      const TableRight right = action == SQLITE_INSERT   ? TableRight::Create
                               : action == SQLITE_UPDATE ? TableRight::Update
                                                         : TableRight::Delete;
      return rights_->Allows(right, table) ? SQLITE_OK : SQLITE_DENY;
    }
    default:
      return SQLITE_DENY;
  }
}
