#include <gtest/gtest.h>

#include "server_test_support.h"

namespace {

class SessionsFollowTheirAccount : public ServerTest {};

// What the administrator does to the account of a user whose session is open, and what that
// session may do at once afterwards.
TEST_F(SessionsFollowTheirAccount, GroupChangesAndRemovalApplyToOpenSessions) {
  auto admin = Admin();
  struct Case {
    const char* what;
    std::string method;  // of the administrator's change, on root/AuthUser/<ID>, or "SQL"
    std::string body;
    int list;     // a list of MOs
    int addCase;  // a case of its own MO
    int addPlace; // a kind of place
  };
  const Case cases[] = {
      {"nothing changed", "", "", 200, 201, 201},
      {"moved to the read-only group Guest", "PUT", "{\"GroupRights\":4}", 200, 403, 403},
      {"moved to Guest by SQL", "SQL", "UPDATE AuthUser SET GroupRights=4 WHERE ID=", 200, 403, 403},
      {"moved to a group that does not exist", "PUT", "{\"GroupRights\":99}", 403, 403, 403},
      {"removed", "DELETE", "", 403, 403, 403},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string name = "U" + std::to_string(++number);
    const int64_t mo = AddUser(*admin, name, "PW");
    const auto found = ParseRows(admin->Call("GET", "root", "select ID from AuthUser where LogonName='" + name + "'").Body);
    ASSERT_EQ(found.size(), 1u);
    const std::string user = found[0].at("ID");
    auto session = LoggedIn(name, "PW");
    ASSERT_EQ(session->Call("GET", "root", "select ID from MO").Status, 200) << c.what;

    if (c.method == "SQL") {
      ASSERT_EQ(admin->Call("POST", "root", c.body + user).Status, 200) << c.what;
    } else if (!c.method.empty()) {
      ASSERT_EQ(admin->Call(c.method, "root/AuthUser/" + user, c.body).Status, 200) << c.what;
    }
    EXPECT_EQ(session->Call("GET", "root", "select ID from MO").Status, c.list) << c.what;
    EXPECT_EQ(session->Call("POST", "root/Recs", "{\"MO\":" + std::to_string(mo) + ",\"Fam\":\"X\"}").Status, c.addCase)
        << c.what;
    EXPECT_EQ(session->Call("POST", "root/MestoUkusa", "{\"Name\":\"" + name + "\"}").Status, c.addPlace) << c.what;
  }
  const auto stored = admin->Call("GET", "root", "select count(*) as n from MestoUkusa where Name like 'U%'");
  EXPECT_EQ(ParseRows(stored.Body), (std::vector<Row>{{{"n", "1"}}})) << "only the unchanged account added";
}

// A group given back its rights gives them back to the sessions of its accounts.
TEST_F(SessionsFollowTheirAccount, ARestoredGroupRestoresTheRights) {
  auto admin = Admin();
  AddUser(*admin, "U", "PW");
  const auto found = ParseRows(admin->Call("GET", "root", "select ID from AuthUser where LogonName='U'").Body);
  ASSERT_EQ(found.size(), 1u);
  const std::string url = "root/AuthUser/" + found[0].at("ID");
  auto session = LoggedIn("U", "PW");
  ASSERT_EQ(admin->Call("PUT", url, "{\"GroupRights\":4}").Status, 200);
  EXPECT_EQ(session->Call("POST", "root/MestoUkusa", "{\"Name\":\"guest\"}").Status, 403);
  ASSERT_EQ(admin->Call("PUT", url, "{\"GroupRights\":3}").Status, 200);
  EXPECT_EQ(session->Call("POST", "root/MestoUkusa", "{\"Name\":\"user again\"}").Status, 201);
}

}  // namespace
