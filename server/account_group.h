#pragma once
// The group of an account as the database holds it now: a session takes its rights from there
// on every request, so that a change of the account's group, or of the group's rights, applies
// to its open sessions at once.

#include <cstdint>
#include <optional>

#include "access_rights.h"
#include "database.h"

struct AccountGroup {
  int64_t GroupId = 0;
  AccessRights Rights;
  int TimeoutMinutes = 60;  // idle timeout of its sessions
};

// Nothing when there is no such group or its rights text is malformed.
std::optional<AccountGroup> ReadGroup(Database& db, int64_t groupId);
// The group of the account; nothing when the account or its group is gone, or the rights text
// is malformed.
std::optional<AccountGroup> ReadAccountGroup(Database& db, int64_t userId);
