/*
 * Reads a group's ID, idle timeout and parsed rights from its AuthGroup row, either by group ID or
 * through the account's GroupRights column; both queries hand their statement to one row reader.
 */
#include "account_group.h"

#include <cstdint>
#include <stdexcept>

namespace {

constexpr int kDefaultTimeoutMinutes = 60;

// The group of the row `statement` stands on: its ID, SessionTimeout and AccessRights.
std::optional<AccountGroup> GroupOfRow(Statement& statement) {
  // Only the first row is read; no row means no group.
  if (!statement.Step()) return std::nullopt;
  AccountGroup group;
  group.GroupId = statement.ColumnInteger(0);
  const int64_t timeout = statement.ColumnInteger(1);
  // A timeout of zero, below zero or beyond int range falls back to 60 minutes: 0 or 3000000000
  // give 60, while 15 gives 15.
  group.TimeoutMinutes = timeout > 0 && timeout <= INT32_MAX ? static_cast<int>(timeout) : kDefaultTimeoutMinutes;
  try {
    group.Rights = AccessRights::Parse(statement.ColumnText(2));
  } catch (const std::invalid_argument&) {
    // A malformed rights text yields no group rather than a group with partial rights.
    return std::nullopt;
  }
  return group;
}

}  // namespace

std::optional<AccountGroup> ReadGroup(Database& db, int64_t groupId) {
  CachedStatement statement = db.PrepareCached("SELECT ID,SessionTimeout,AccessRights FROM AuthGroup WHERE ID=?");
  statement->Bind(1, groupId);
  return GroupOfRow(*statement);
}

std::optional<AccountGroup> ReadAccountGroup(Database& db, int64_t userId) {
  CachedStatement statement = db.PrepareCached(
      "SELECT g.ID,g.SessionTimeout,g.AccessRights FROM AuthUser u JOIN AuthGroup g ON g.ID=u.GroupRights "
      "WHERE u.ID=?");
  statement->Bind(1, userId);
  return GroupOfRow(*statement);
}
