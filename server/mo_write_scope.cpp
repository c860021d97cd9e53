/*
 * Decides whether a session's add, update or delete stays inside the MOs its account owns, and
 * whether it may force a record ID. Of reads the account's MOs from the database once per write;
 * AllowsAdd, AllowsUpdate and AllowsDelete then weigh the table, the MO the fields set and the MO
 * the stored row holds. The groups Admin and Supervisor get a scope that is not limited and skips
 * every check. MayForceId is a separate check that bounds forced IDs by the highest ID the table
 * has held.
 */
#include "mo_write_scope.h"

#include <algorithm>

#include "access_rights.h"
#include "model_tables.h"

namespace {

constexpr std::string_view kOwnerColumn = "MO";

// Compares addresses, not names, so only the one MO table definition matches.
bool IsMOTable(int tableIndex) { return &ServerTable(tableIndex) == &MOTable(); }

bool WritesEveryMO(const Session& session) {
  return session.GroupId == kAdminGroupId || session.GroupId == kSupervisorGroupId;
}

// SQLite's AUTOINCREMENT sequence of the table, or its highest row when that is higher.
int64_t HighestIdHeld(Database& db, int tableIndex) {
  const std::string name(ServerTable(tableIndex).Name);
  // The cached statement's text holds the table name, so each table gets its own statement. For
  // example, with sequence 40 and highest RowID 38 after rows 39 and 40 were deleted, the result
  // is 40; an empty table never used gives 0.
  CachedStatement highest = db.PrepareCached("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name=?),0),"
                                             "coalesce((SELECT max(RowID) FROM " + name + "),0))");
  highest->Bind(1, name);
  highest->Step();
  return highest->ColumnInteger(0);
}

}  // namespace

bool HasOwnerMO(int tableIndex) {
  const TableDef& table = ServerTable(tableIndex);
  // FieldIndex gives a negative index when the table has no MO column, and the table then has no
  // owner.
  const int index = table.FieldIndex(kOwnerColumn);
  // AuthUser.MO is a reference: an account's MO, not an owner.
  return index >= 0 && table.Columns[static_cast<size_t>(index)].Type == ColumnType::Integer;
}

MOWriteScope MOWriteScope::Of(Database& db, const Session& session) {
  // The empty list is never consulted, because every Allows method returns early when Limited() is
  // false.
  if (WritesEveryMO(session)) return MOWriteScope(false, {});
  // Nothing for an account without an MO, whose MO is gone, or that was removed since its login.
  CachedStatement owned = db.PrepareCached(
      "SELECT ID FROM MO WHERE ID<>0 AND (ID=(SELECT MO FROM AuthUser WHERE ID=?1) "
      "OR Login=(SELECT LogonName FROM AuthUser WHERE ID=?1))");
  // One binding serves both ?1 marks. DeleteRecord sets an account's MO to 0 when that MO is
  // deleted, and ID<>0 keeps that 0 from matching any row.
  owned->Bind(1, session.UserId);
  std::vector<int64_t> mos;
  while (owned->Step()) mos.push_back(owned->ColumnInteger(0));
  // An empty list still gives a limited scope, so every write to a table with an owner MO is
  // refused.
  return MOWriteScope(true, std::move(mos));
}

bool MOWriteScope::Owns(int64_t mo) const { return std::find(mos_.begin(), mos_.end(), mo) != mos_.end(); }

bool MOWriteScope::OwnsRow(Database& db, int tableIndex, int64_t id) const {
  CachedStatement row =
      db.PrepareCached("SELECT MO FROM " + std::string(ServerTable(tableIndex).Name) + " WHERE RowID=?");
  row->Bind(1, id);
  // A missing row is changed by nobody.
  if (!row->Step()) return true;
  // A NULL or non-integer MO is owned by nobody, so such rows can only be changed by an unlimited
  // scope.
  return row->ColumnType(0) == SQLITE_INTEGER && Owns(row->ColumnInteger(0));
}

bool MOWriteScope::KeepsOwnMO(const RecordFields& fields, bool required) const {
  // Only the first MO value counts; ReadRecordFields has already refused a column named twice.
  for (const auto& [column, value] : fields.Values) {
    if (column->Name != kOwnerColumn) continue;
    return value.Type == SqlValue::Kind::Integer && Owns(value.Integer);
  }
  // When no MO is set, an add (required) is refused, while an update keeps the row's current MO,
  // which OwnsRow checks.
  return !required;
}

bool MOWriteScope::AllowsAdd(Database& db, int tableIndex, const RecordFields& fields) const {
  if (!Limited()) return true;
  // A limited account may never add, change or delete rows of the MO table itself.
  if (IsMOTable(tableIndex)) return false;
  if (!HasOwnerMO(tableIndex)) return true;
  // A forced ID may name a row that INSERT OR REPLACE would overwrite.
  return KeepsOwnMO(fields, true) && (!fields.ForcedId || OwnsRow(db, tableIndex, *fields.ForcedId));
}

bool MOWriteScope::AllowsUpdate(Database& db, int tableIndex, int64_t id, const RecordFields& fields) const {
  if (!Limited()) return true;
  if (IsMOTable(tableIndex)) return false;
  if (!HasOwnerMO(tableIndex)) return true;
  // Both the new MO and the row's present MO must be owned, so a row can be moved neither into nor
  // out of another MO.
  return KeepsOwnMO(fields, false) && OwnsRow(db, tableIndex, id);
}

bool MOWriteScope::AllowsDelete(Database& db, int tableIndex, int64_t id) const {
  if (!Limited()) return true;
  if (IsMOTable(tableIndex)) return false;
  if (!HasOwnerMO(tableIndex)) return true;
  return OwnsRow(db, tableIndex, id);
}

bool MayForceId(Database& db, const Session& session, int tableIndex, const RecordFields& fields) {
  // For example, if the table has held at most ID 40, a limited account may force 35 but not 41.
  return !fields.ForcedId || WritesEveryMO(session) || *fields.ForcedId <= HighestIdHeld(db, tableIndex);
}
