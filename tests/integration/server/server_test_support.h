#pragma once
// What the server's integration tests share: a running server per test and JSON helpers.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database.h"
#include "http_server.h"
#include "protocol_test_client.h"
#include "running_server.h"

// `head`, then `item` repeated until the text is about `bytes` long, then `tail`.
std::string Repeated(const std::string& head, const std::string& item, const std::string& tail, size_t bytes);

// Adds to `db` an account of the group User, of no MO, with the MO role.
void AddUserAccount(Database& db, const std::string& name, const std::string& password);

// One request of a test and the status it must get.
struct RequestCase {
  const char* what;
  std::string method;
  std::string url;
  std::string body;
  int status;
};

// Handles `request` as the network thread would: a request held back (a login after failed
// ones) is handled again at the time the handler names, which `now`, the clock the test gave
// the login throttle, moves to.
HttpResponse HandleUntilAnswered(RequestHandler& handler, const HttpRequest& request,
                                 std::chrono::steady_clock::time_point& now);

// A cell of a list answer, kept as its JSON text ("17", "\"x\"", "null").
using Row = std::map<std::string, std::string>;

// The rows of a list answer in either layout.
std::vector<Row> ParseRows(const std::string& body);
// The members of a JSON object, each as its JSON text.
Row ParseObject(const std::string& body);
// A JSON text of a string.
std::string JsonText(const std::string& text);
// A list query of `rows` rows of `hexBytes` hex digits each, from nothing but the clock-free
// functions (it needs the right to select without a table).
std::string RowsOfHex(int rows, int hexBytes);

// The ID at the end of a 201 answer's Location; 0 for any other answer.
int64_t AddedRowId(const ProtocolTestClient::Answer& answer);
// Adds, through the administrator's client, a user of group 3 (User) with its MO whose Login is
// the same name; returns the MO's ID.
int64_t AddUserOfMO(ProtocolTestClient& admin, const std::string& name, const std::string& password);
// A client of the server at `host`:`port` logged in as that user.
std::unique_ptr<ProtocolTestClient> LogIn(const std::string& host, int port, const std::string& name,
                                          const std::string& password);

// Each test gets a register-server of its own, also when the environment names another server.
class ServerTest : public ::testing::Test {
 protected:
  explicit ServerTest(RunningServer::Options options = {}) : server_(OwnProcess(std::move(options))) {}

  std::unique_ptr<ProtocolTestClient> NewClient() {
    return std::make_unique<ProtocolTestClient>(server_.Host(), server_.Port());
  }
  // A client logged in as the administrator.
  std::unique_ptr<ProtocolTestClient> Admin();
  // Adds a user of group 3 (User) with its MO whose Login is the same name; returns the MO's ID.
  int64_t AddUser(ProtocolTestClient& admin, const std::string& name, const std::string& password);
  // A client logged in as that user.
  std::unique_ptr<ProtocolTestClient> LoggedIn(const std::string& name, const std::string& password);
  // The ID at the end of a 201 answer's Location; 0 for any other answer.
  static int64_t AddedId(const ProtocolTestClient::Answer& answer);

  RunningServer server_;

 private:
  static RunningServer::Options OwnProcess(RunningServer::Options options) {
    options.AllowExternal = false;
    return options;
  }
};
