/*
 * Checks that changes to an account or its group reach sessions that are already open. Through a
 * running server, an administrator's group change, by PUT or by SQL, or the removal of an account
 * takes effect on the session's next request, and a group given its rights back restores them. A
 * batch run one row per transaction stops at the step after the one that changed its own account.
 * Without a server, SessionsOnATestClock drives a RegisterHandler directly, with the test's now_
 * as its session clock, so a group's new timeout is tested against idle minutes without waiting.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "database.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/url_signature.h"
#include "register_handler.h"
#include "schema_setup.h"
#include "server_options.h"
#include "server_state.h"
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
    // A fresh account per case, U1 to U5, so that no case sees another case's change.
    const std::string name = "U" + std::to_string(++number);
    const int64_t mo = AddUser(*admin, name, "PW");
    // The account's ID is looked up by its logon name, since AddUser returns the MO's ID.
    const auto found = ParseRows(admin->Call("GET", "root", "select ID from AuthUser where LogonName='" + name + "'").Body);
    ASSERT_EQ(found.size(), 1u);
    const std::string user = found[0].at("ID");
    auto session = LoggedIn(name, "PW");
    // The session must work before the change, so that a later 403 can only come from the change.
    ASSERT_EQ(session->Call("GET", "root", "select ID from MO").Status, 200) << c.what;

    if (c.method == "SQL") {
      // In the SQL case the body is the statement, and the account's ID is appended to its WHERE.
      ASSERT_EQ(admin->Call("POST", "root", c.body + user).Status, 200) << c.what;
    } else if (!c.method.empty()) {
      ASSERT_EQ(admin->Call(c.method, "root/AuthUser/" + user, c.body).Status, 200) << c.what;
    }
    EXPECT_EQ(session->Call("GET", "root", "select ID from MO").Status, c.list) << c.what;
    EXPECT_EQ(session->Call("POST", "root/Recs", "{\"MO\":" + std::to_string(mo) + ",\"Fam\":\"X\"}").Status, c.addCase)
        << c.what;
    EXPECT_EQ(session->Call("POST", "root/MestoUkusa", "{\"Name\":\"" + name + "\"}").Status, c.addPlace) << c.what;
  }
  // Of U1 to U5, only the unchanged U1 could add a place named after itself.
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
  // The same session, not a new login, gets its rights back.
  ASSERT_EQ(admin->Call("PUT", url, "{\"GroupRights\":3}").Status, 200);
  EXPECT_EQ(session->Call("POST", "root/MestoUkusa", "{\"Name\":\"user again\"}").Status, 201);
}


// A batch in steps of one row whose second step changes its own account: its third step is
// refused, the first stays written.
TEST_F(SessionsFollowTheirAccount, ABatchStopsAtTheStepItsAccountMayNoLongerWrite) {
  auto admin = Admin();
  const int64_t otherMO = AddUser(*admin, "OTHER", "PW");
  // Supervisors, and a group of users, that may also change accounts.
  ASSERT_EQ(admin->Call("PUT", "root/AuthGroup/2", "{\"AccessRights\":\"46,1-256,0,3-256,0,1-256,0,1-256,0\"}").Status, 200);
  // Managers is a group created here whose users may change accounts; every case but the first
  // starts its account in it.
  const int64_t managers = AddedId(admin->Call(
      "POST", "root/AuthGroup", "{\"Ident\":\"Managers\",\"AccessRights\":\"14,1-256,0,3-256,0,1-256,0,1-256,0\"}"));
  ASSERT_GT(managers, 0);
  struct Case {
    const char* what;
    int64_t group;       // of the account at the start
    bool ownMO;          // its cases are of its own MO, else of another
    std::string change;  // the batch's second step, on its own account <USER>
  };
  const Case cases[] = {
      {"a supervisor moved to User", 2, false, "\"PUT@AuthUser\",{\"RowID\":<USER>,\"GroupRights\":3}"},
      {"a user moved to Guest", managers, true, "\"PUT@AuthUser\",{\"RowID\":<USER>,\"GroupRights\":4}"},
      {"a user left without an MO", managers, true,
       "\"PUT@AuthUser\",{\"RowID\":<USER>,\"MO\":0,\"LogonName\":\"<NAME>-RENAMED\"}"},
      {"a user removed", managers, true, "\"DELETE@AuthUser\",<USER>"},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string name = "STEPS" + std::to_string(++number);
    const int64_t mo = AddUser(*admin, name, "PW");
    const std::string user =
        ParseRows(admin->Call("GET", "root", "select ID from AuthUser where LogonName='" + name + "'").Body)[0].at("ID");
    // Each account is put in its case's group before its session logs in, so the login sees that
    // group.
    ASSERT_EQ(admin->Call("PUT", "root/AuthUser/" + user, "{\"GroupRights\":" + std::to_string(c.group) + "}").Status, 200);
    auto session = LoggedIn(name, "PW");
    // Only the supervisor case adds cases of another MO.
    const int64_t casesMO = c.ownMO ? mo : otherMO;
    const std::string addCase = "\"POST@Recs\",{\"MO\":" + std::to_string(casesMO) + ",\"Fam\":\"" + name + "\"}";
    std::string change = c.change;
    // "<USER>" is six characters, the length replaced; "<NAME>" occurs only in the renaming case.
    change.replace(change.find("<USER>"), 6, user);
    if (const size_t at = change.find("<NAME>"); at != std::string::npos) change.replace(at, 6, name);

    const auto answer =
        session->Call("PUT", "root/Batch", "[\"automaticTransactionPerRow\",1," + addCase + "," + change + "," + addCase + "]");
    EXPECT_EQ(answer.Status, 403) << c.what << ": " << answer.Body;
    EXPECT_NE(answer.Body.find("stopped after 2 of its 3 rows"), std::string::npos) << c.what << ": " << answer.Body;
    const auto written = admin->Call("GET", "root", "select count(*) as n from Recs where Fam = '" + name + "'");
    EXPECT_EQ(ParseRows(written.Body), (std::vector<Row>{{{"n", "1"}}})) << c.what << ": the first step only";
  }
}

// The request handler with the sessions on a clock of the test.
class SessionsOnATestClock : public ::testing::Test {
 protected:
  // Prepares a database file with the administrator and a user account U of group 3, then builds
  // the handler on state_, whose members are initialised before this body runs.
  SessionsOnATestClock() {
    Database db(path_);
    PrepareDatabase(db, kAdminPassword);
    AddUserAccount(db, "U", "PW");
    handler_ = std::make_unique<RegisterHandler>(state_);
  }
  ~SessionsOnATestClock() override {
    // The handler is released before the database file and its -wal and -shm companions are
    // removed.
    handler_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }

  // Every request is a GET from one fixed address, stamped with the test clock's now_.
  HttpResponse Handle(const std::string& target, const std::string& body = {}) {
    HttpRequest request;
    request.Method = "GET";
    request.Target = "/" + target;
    request.Body = body;
    request.RemoteAddress = "10.0.0.1";
    request.ReceivedAt = now_;
    return handler_->Handle(request);
  }
  void LogIn() {
    // The proof is built from the server's current nonce, a client nonce of 64 'c's and the
    // password hash, as a client would build it.
    const std::string clientNonce(64, 'c');
    const std::string hash = protocol::PasswordHashHexa("PW");
    const HttpResponse answer = Handle("root/Auth?UserName=U&Password=" +
                                       protocol::LoginProof("root", state_.Nonce.Current(), clientNonce, "U", hash) +
                                       "&ClientNonce=" + clientNonce);
    ASSERT_EQ(answer.Status, 200) << answer.BodyText();
    rapidjson::Document document;
    document.Parse(answer.Body.c_str());
    const std::string result = document["result"].GetString();
    // The session ID and the key that signs its URLs both come from the login's result.
    sessionId_ = *protocol::SessionIdOfResult(result);
    key_ = protocol::SessionPrivateKey(result, hash);
  }
  // A list of the session.
  int List() { return Handle(protocol::SignUrl("root", sessionId_, key_, timestamp_++), "select ID from MO").Status; }
  // Opens a connection of its own to change the timeout of group 3, U's group, straight in the
  // database.
  void SetUserTimeout(int minutes) {
    Database db(path_);
    Statement update = db.Prepare("UPDATE AuthGroup SET SessionTimeout=? WHERE ID=3");
    update.Bind(1, int64_t{minutes});
    update.Step();
  }

  static constexpr const char* kAdminPassword = "test-admin-password";
  const std::string path_ = (std::filesystem::path(testing::TempDir()) /
                             ("session_clock_" + std::to_string(getpid()) + ".db")).string();
  // Starts an hour after the clock's epoch and moves only when a case adds idle minutes.
  SessionStore::Clock::time_point now_ = SessionStore::Clock::time_point(std::chrono::hours(1));
  // Only the session store runs on now_; the login throttle and the server nonce keep the steady
  // clock.
  ServerState state_{ParseServerOptions({"--db", path_}, std::nullopt), LoginThrottle::Clock::now,
                     ServerNonce::Clock::now, [this] { return now_; }};
  std::unique_ptr<RegisterHandler> handler_;
  uint32_t sessionId_ = 0;
  uint32_t key_ = 0;
  // Incremented on each signed list, so every request carries a new timestamp.
  uint32_t timestamp_ = 0x1000;
};

// The group of the session's account (60 minutes at its login) takes another timeout; the
// session's next request applies it, and the session then stays idle.
TEST_F(SessionsOnATestClock, AGroupsNewTimeoutReachesItsOpenSessions) {
  struct Case {
    const char* what;
    int timeoutMinutes;
    int idleMinutes;
    int status;
  };
  const Case cases[] = {
      {"shortened to 5 minutes, idle 6", 5, 6, 403},
      {"lengthened to 120 minutes, idle 90", 120, 90, 200},
  };
  for (const Case& c : cases) {
    // Reset to 60 before each login, since the previous case left another timeout.
    SetUserTimeout(60);
    // A new session for each case; now_ keeps the minutes the previous case added.
    LogIn();
    ASSERT_EQ(List(), 200) << c.what;
    SetUserTimeout(c.timeoutMinutes);
    // This list, made at once, is the request that applies the new timeout; it still succeeds
    // because no time has passed.
    ASSERT_EQ(List(), 200) << c.what;
    // An idle time of 6 minutes passes the shortened 5; 90 minutes passes the 60 in force at login
    // but stays within the new 120.
    now_ += std::chrono::minutes(c.idleMinutes);
    EXPECT_EQ(List(), c.status) << c.what;
  }
}

}  // namespace
