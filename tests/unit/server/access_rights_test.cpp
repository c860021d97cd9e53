/*
 * Checks AccessRights::Parse on the default group texts and on hand-written ones, together with
 * its two queries. Has tests a general right bit, and Allows tests one TableRight on a table
 * index. As ListsAndRanges shows, the text is a bit mask followed by four lists for Read, Create,
 * Update and Delete. Each list holds indices or ranges and ends with 0.
 */
#include <gtest/gtest.h>

#include "access_rights.h"
#include "model_tables.h"

namespace {

// These are the table indices that the Allows calls use.
constexpr int kAuthUser = 1;
constexpr int kAuthGroup = 2;
constexpr int kRecs = 5;

TEST(AccessRights, DefaultGroups) {
  const AccessRights admin = AccessRights::Parse(kAdminRights);
  const AccessRights supervisor = AccessRights::Parse(kSupervisorRights);
  const AccessRights user = AccessRights::Parse(kUserRights);
  const AccessRights guest = AccessRights::Parse(kGuestRights);

  EXPECT_TRUE(admin.Has(AccessRights::kRunAnySql));
  EXPECT_TRUE(admin.Allows(TableRight::Update, kAuthUser));
  EXPECT_FALSE(supervisor.Has(AccessRights::kRunAnySql));
  EXPECT_TRUE(supervisor.Allows(TableRight::Read, kAuthUser));
  EXPECT_FALSE(supervisor.Allows(TableRight::Update, kAuthGroup));
  EXPECT_TRUE(supervisor.Has(AccessRights::kSelectWithoutTable));
  EXPECT_TRUE(user.Has(AccessRights::kSqlInUrl));
  EXPECT_FALSE(user.Has(AccessRights::kSelectWithoutTable));
  for (const TableRight right : {TableRight::Read, TableRight::Create, TableRight::Update, TableRight::Delete}) {
    EXPECT_FALSE(user.Allows(right, kAuthUser));
    EXPECT_FALSE(user.Allows(right, kAuthGroup));
    EXPECT_TRUE(user.Allows(right, kRecs));
    // An index equal to ModelTableCount() is allowed for users too.
    EXPECT_TRUE(user.Allows(right, ModelTableCount()));
  }
  EXPECT_TRUE(guest.Allows(TableRight::Read, kRecs));
  EXPECT_FALSE(guest.Allows(TableRight::Create, kRecs));
  EXPECT_FALSE(guest.Has(AccessRights::kSqlInUrl));
}

TEST(AccessRights, ListsAndRanges) {
  // The mask 5 sets rights 1 and 4 but not 2. The lists then give Read 1 and 3-4, Create 2, Update
  // nothing, and Delete 7.
  const AccessRights rights = AccessRights::Parse("5,1,3-4,0,2,0,0,7,0");
  EXPECT_TRUE(rights.Has(1));
  EXPECT_TRUE(rights.Has(4));
  EXPECT_FALSE(rights.Has(2));
  EXPECT_TRUE(rights.Allows(TableRight::Read, 1));
  EXPECT_FALSE(rights.Allows(TableRight::Read, 2));
  EXPECT_TRUE(rights.Allows(TableRight::Read, 4));
  EXPECT_TRUE(rights.Allows(TableRight::Create, 2));
  EXPECT_FALSE(rights.Allows(TableRight::Update, 2));
  EXPECT_TRUE(rights.Allows(TableRight::Delete, 7));
  EXPECT_FALSE(rights.Allows(TableRight::Delete, 0));
}

TEST(AccessRights, RefusesMalformedText) {
  // Parse throws invalid_argument for each of these: an empty text, a mask alone, only three
  // lists, a trailing comma, a text that is not a number, a reversed range, an out-of-bound range,
  // and a negative entry.
  for (const char* bad : {"", "47", "47,1-256,0,1-256,0,1-256,0", "47,1-256,0,1-256,0,1-256,0,1-256,0,", "x,0,0,0,0",
                          "1,3-2,0,0,0,0", "1,1-300,0,0,0,0", "1,-1,0,0,0,0"}) {
    EXPECT_THROW(AccessRights::Parse(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
