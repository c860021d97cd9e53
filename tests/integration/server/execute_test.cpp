/*
 * Checks how the server runs a raw SQL statement POSTed to root. Each test starts with an
 * administrator client, a logged-in user named ГБ1 and three Recs rows. The administrator's update
 * is expected to rewrite only the matching rows. Refused statements must leave every row as it
 * was.
 */
#include <gtest/gtest.h>

#include "server_test_support.h"

namespace {

class Execute : public ServerTest {
 protected:
  void SetUp() override {
    admin_ = Admin();
    AddUser(*admin_, "ГБ1", "PW");
    user_ = LoggedIn("ГБ1", "PW");
    for (const char* region : {"ЗАРЕЧНЫЙ Р-Н", "ЗАРЕЧНЫЙ", "ЛЕСНОЙ"}) {
      // The three rows get IDs in this order, so Regions, which orders by ID, returns the regions
      // in the same order.
      AddedId(admin_->Call("POST", "root/Recs", "{\"UkusRegion\":" + JsonText(region) + "}"));
    }
  }
  std::vector<std::string> Regions() {
    std::vector<std::string> regions;
    for (const Row& row : ParseRows(admin_->Call("GET", "root", "select UkusRegion from Recs order by ID").Body)) {
      // Each value keeps its JSON text, which is why the expected strings below include their
      // double quotes.
      regions.push_back(row.at("UkusRegion"));
    }
    return regions;
  }

  std::unique_ptr<ProtocolTestClient> admin_;
  std::unique_ptr<ProtocolTestClient> user_;
};

TEST_F(Execute, TheAdministratorUpdatesCases) {
  const auto answer =
      admin_->Call("POST", "root", "update recs set UkusRegion = :('ЗАРЕЧНЫЙ'): WHERE UkusRegion = :('ЗАРЕЧНЫЙ Р-Н'):");
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(answer.Body, "");
  // Only the first row held the matched value, so only it changes. The second row already held the
  // new value.
  EXPECT_EQ(Regions(), (std::vector<std::string>{"\"ЗАРЕЧНЫЙ\"", "\"ЗАРЕЧНЫЙ\"", "\"ЛЕСНОЙ\""}));
}

TEST_F(Execute, RefusedStatementsChangeNothing) {
  const auto byUser = user_->Call("POST", "root", "update recs set UkusRegion = :('X'):");
  EXPECT_EQ(byUser.Status, 400);
  EXPECT_EQ(byUser.Body, "{\r\n\"errorCode\":400,\r\n\"errorText\":\"Bad Request\"\r\n}");
  // A user who is not the administrator is answered 400 even for a statement on AuthUser. The JSON
  // error body checked above comes with this refusal.
  EXPECT_EQ(user_->Call("POST", "root", "update AuthUser set GroupRights = 1").Status, 400);
  for (const char* sql : {"update recs set Nothing = 1", "[\"update recs set UkusRegion = 'X'\"]",
                          "  {\"sql\":\"x\"}", "", "update recs set UkusRegion = 'X'; delete from recs",
                          "PRAGMA synchronous=OFF", "DROP TABLE Recs", "ATTACH DATABASE '/tmp/x.db' AS x",
                          "update recs set UkusRegion = :(bad):", "COMMIT"}) {
    EXPECT_EQ(admin_->Call("POST", "root", sql).Status, 403) << sql;
  }
  // The rows are unchanged after every refusal above.
  EXPECT_EQ(Regions(), (std::vector<std::string>{"\"ЗАРЕЧНЫЙ Р-Н\"", "\"ЗАРЕЧНЫЙ\"", "\"ЛЕСНОЙ\""}));
  // A statement sent with PUT instead of POST is answered 400.
  EXPECT_EQ(admin_->Call("PUT", "root", "update recs set UkusRegion = 'X'").Status, 400);
}

}  // namespace
