#pragma once
// Which rows a session may change. Outside the groups Admin and Supervisor, an account may add,
// change and delete only its MO's rows of the tables with an MO column (cases, options, stocks,
// treatments, work marks) and no rows of MO itself; an account without an MO (none named, or
// its MO deleted) changes no such rows. Reads are not limited: reports compare MOs. The
// account's MOs are the existing ones its MO column names or whose Login is its logon name
// (the client finds the MO it works for that way).

#include <cstdint>
#include <vector>

#include "database.h"
#include "record_fields.h"
#include "sessions.h"

class MOWriteScope {
 public:
  // The scope of the session's account as the database holds it now.
  static MOWriteScope Of(Database& db, const Session& session);

  bool Limited() const { return limited_; }

  // Whether the write stays inside the scope; the existing row is read from `db`, so call under
  // the write lock.
  bool AllowsAdd(Database& db, int tableIndex, const RecordFields& fields) const;
  bool AllowsUpdate(Database& db, int tableIndex, int64_t id, const RecordFields& fields) const;
  bool AllowsDelete(Database& db, int tableIndex, int64_t id) const;

 private:
  MOWriteScope(bool limited, std::vector<int64_t> mos) : limited_(limited), mos_(std::move(mos)) {}
  bool Owns(int64_t mo) const;
  bool OwnsRow(Database& db, int tableIndex, int64_t id) const;
  bool KeepsOwnMO(const RecordFields& fields, bool required) const;

  bool limited_;
  std::vector<int64_t> mos_;  // empty for an account without an MO or removed since its login
};

// Whether a table's rows belong to an MO through their MO column.
bool HasOwnerMO(int tableIndex);

// Whether the session may add a row with the ID the fields force, if any. The groups Admin and
// Supervisor force any ID; other accounts only IDs up to the highest the table has held, so
// that the IDs the table gives every MO's new rows stay where they were. Call under the write
// lock.
bool MayForceId(Database& db, const Session& session, int tableIndex, const RecordFields& fields);
