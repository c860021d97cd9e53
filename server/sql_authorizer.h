#pragma once
// What a session's SQL may do, decided by SQLite's authorizer while a statement is prepared.
// List queries may read the tables the group may read; executed statements may also insert,
// update and delete where the group may. Schema changes, pragmas, transactions, ATTACH and the
// functions that reach outside the database are refused to every session. A session limited to
// its own MO's rows executes no change of MO or of a table whose rows belong to an MO.

#include "access_rights.h"

enum class SqlPurpose { ListQuery, Execute };

class SqlAuthorizer {
 public:
  // A session's statement is prepared next.
  void ForSession(const AccessRights& rights, SqlPurpose purpose, bool ownMOOnly = false);
  // The server's own statements: everything allowed. What was refused to the last session's
  // statement stays readable.
  void ForServer();

  // What the last session statement prepared was refused or did.
  bool ReadDenied() const { return readDenied_; }
  bool ReadsModelTable() const { return readsModelTable_; }
  // Whether the statement calls only functions whose result depends on their arguments alone
  // (no clock, no random numbers, no counters of the connection).
  bool CallsOnlyStableFunctions() const { return stableFunctions_; }

  // The sqlite3_set_authorizer callback; `self` is the SqlAuthorizer.
  static int Callback(void* self, int action, const char* first, const char* second, const char* database,
                      const char* trigger);

 private:
  int Decide(int action, const char* first, const char* second);
  int DenyRead();

  const AccessRights* rights_ = nullptr;
  SqlPurpose purpose_ = SqlPurpose::ListQuery;
  bool ownMOOnly_ = false;
  bool readDenied_ = false;
  bool readsModelTable_ = false;
  bool stableFunctions_ = true;
};
