/*
 * Starts the server with the --seed-demo option and checks the seeded data against the
 * DemoAccounts list. The accounts must log in and link to their MO rows, the table counts must
 * match, the 16 kinds of place must come in ID order, the cases must follow the register's rules,
 * and a restart must add nothing. Single runs one query as the admin and returns the first value
 * of its only row.
 */
#include <gtest/gtest.h>

#include "demo_seed.h"
#include "server_test_support.h"

namespace {

class DemoData : public ServerTest {
 protected:
  DemoData() : ServerTest(RunningServer::Options{"demo-admin", {"--seed-demo"}}) {}
  void SetUp() override { admin_ = Admin(); }
  std::string Single(const std::string& sql) {
    const auto answer = admin_->Call("GET", "root", sql);
    const auto rows = ParseRows(answer.Body);
    EXPECT_EQ(rows.size(), 1u) << sql << answer.Body;
    // If there are no rows, the failure has already been recorded and an empty string is returned.
    // Every query here selects one column, so the first entry is that column.
    return rows.empty() ? std::string() : rows[0].begin()->second;
  }
  std::unique_ptr<ProtocolTestClient> admin_;
};

TEST_F(DemoData, AccountsLogInAndMatchTheirMOs) {
  for (const DemoAccount& account : DemoAccounts()) {
    auto user = NewClient();
    const auto login = user->Login(std::string(account.Login), std::string(account.Password));
    ASSERT_EQ(login.Status, 200) << account.Login;
    // Every demo account logs in with group 3.
    EXPECT_EQ(ParseObject(login.Body).at("logongroup"), "3");
    // Exactly one MO row carries the account's login and is linked to an AuthUser row of the same
    // logon name.
    EXPECT_EQ(Single("select count(*) from MO m join AuthUser u on u.MO = m.ID and u.LogonName = m.Login "
                     "where m.Login = :('" + std::string(account.Login) + "'):"),
              "1");
  }
  EXPECT_EQ(Single("select count(*) from MO"), std::to_string(DemoAccounts().size()));
  // The extra AuthUser row is the admin account.
  EXPECT_EQ(Single("select count(*) from AuthUser"), std::to_string(DemoAccounts().size() + 1));
  EXPECT_EQ(Single("select Value from Options where MO = 0 and Name = 'version'"), "\"1.8\"");
}

TEST_F(DemoData, SixteenKindsOfPlaceInTableOrder) {
  const auto answer = admin_->Call("GET", "root", "select ID, Name from MestoUkusa");
  const auto rows = ParseRows(answer.Body);
  ASSERT_EQ(rows.size(), 16u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].at("ID"), std::to_string(i + 1));
    // The length is more than 2, so each name holds at least one character inside its quotes.
    EXPECT_GT(rows[i].at("Name").size(), 2u);
  }
}

TEST_F(DemoData, CasesFollowTheRegistersRules) {
  const int cases = std::stoi(Single("select count(*) from Recs"));
  EXPECT_GE(cases, 200);
  EXPECT_LE(cases, 1000);
  // Created >> 26 is the year, so the cases are spread over all ten years from 2015 to 2024.
  EXPECT_EQ(Single("select count(distinct Created >> 26) from Recs where (Created >> 26) between 2015 and 2024"), "10");
  // Each entry describes the rows that break one rule; every count below must be 0.
  const char* violations[] = {
      "Sex not in ('М', 'Ж')",
      "LabIFAKlesh not in ('Д','Н') or LabPCRKlesh not in ('Д','Н') or LabIFAHuman not in ('Д','Н') or "
      "LabPCRHuman not in ('Д','Н') or ZabolKVEKlesh not in ('Д','Н') or ZabolKBKlesh not in ('Д','Н') or "
      "ZabolMEKlesh not in ('Д','Н') or ZabolGAKlesh not in ('Д','Н') or ZabolKVE not in ('Д','Н') or "
      "ZabolKB not in ('Д','Н') or ZabolME not in ('Д','Н') or ZabolGA not in ('Д','Н')",
      "Children <> ''",
      "Fam <> upper(Fam) or Fam = '' or Im = '' or Ot = ''",
      "MO not in (select ID from MO where Login <> 'ДЗО')",
      "MestoUkusa not between 1 and 16",
      "(Created >> 26) <> cast(strftime('%Y', DateObr) as integer)",
      "Modified < Created",
      "date(DateObr) < date(DateNapad) or date(Dr) >= date(DateNapad) or julianday(DateIzvl) < julianday(DateNapad)",
      "MestoUkusa in (1, 2, 5, 6) and (UkusStreet = '' or UkusHouse = '' or UkusFlat = '')",
      "MestoUkusa = 8 and (UkusStreet = '' or UkusHouse = '' or UkusFlat <> '')",
      "MestoUkusa in (3, 4, 11, 12, 13, 14, 15, 16) and (UkusStreet = '' or UkusHouse <> '' or UkusFlat <> '')",
      "MestoUkusa in (7, 9, 10) and (UkusStreet <> '' or UkusHouse <> '' or UkusFlat <> '')",
  };
  for (const char* violation : violations) {
    EXPECT_EQ(Single(std::string("select count(*) from Recs where ") + violation), "0") << violation;
  }
}

TEST_F(DemoData, ASecondStartAddsNothing) {
  const std::string before = Single("select count(*) from Recs");
  // The restart runs with the same seed option, yet the counts stay the same.
  server_.Restart();
  admin_ = Admin();
  EXPECT_EQ(Single("select count(*) from Recs"), before);
  EXPECT_EQ(Single("select count(*) from MO"), std::to_string(DemoAccounts().size()));
}

}  // namespace
