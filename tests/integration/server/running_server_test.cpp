/*
 * Checks the RunningServer fixture both ways: a server it starts itself, and an object that only
 * points at a server already running, named by the three ORVISTA_TEST_SERVER variables, which it
 * must neither own nor stop.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "protocol_test_client.h"
#include "running_server.h"

namespace {

// The fixture the client's tests use: with the three variables set it starts nothing.
TEST(RunningServerFixture, PointsAtTheServerTheEnvironmentNames) {
  // Made before the variables are set, so this object starts and owns a process; the second object
  // below is the one that reads them.
  RunningServer own(RunningServer::Options{"own-password", {}, false});
  ASSERT_TRUE(own.IsOwnProcess());
  setenv("ORVISTA_TEST_SERVER_HOST", own.Host().c_str(), 1);
  setenv("ORVISTA_TEST_SERVER_PORT", std::to_string(own.Port()).c_str(), 1);
  setenv("ORVISTA_TEST_SERVER_ADMIN_PASSWORD", "own-password", 1);
  {
    // Default options: with all three variables set, it takes host, port and password from them.
    RunningServer external;
    EXPECT_FALSE(external.IsOwnProcess());
    EXPECT_EQ(external.Host(), own.Host());
    EXPECT_EQ(external.Port(), own.Port());
    EXPECT_EQ(external.AdminPassword(), "own-password");
    EXPECT_EQ(external.DatabasePath(), "");
    // Kill is refused on a server the object does not own.
    EXPECT_THROW(external.Kill(), std::logic_error);
    ProtocolTestClient client(external.Host(), external.Port());
    EXPECT_EQ(client.Login("Admin", external.AdminPassword()).Status, 200);
  }
  // Unset so that later fixtures in this test process start servers of their own again.
  unsetenv("ORVISTA_TEST_SERVER_HOST");
  unsetenv("ORVISTA_TEST_SERVER_PORT");
  unsetenv("ORVISTA_TEST_SERVER_ADMIN_PASSWORD");
  EXPECT_EQ(ProtocolTestClient(own.Host(), own.Port()).Login("Admin", "own-password").Status, 200)
      << "the external object left the server running";
}

TEST(RunningServerFixture, KillAndRestartKeepTheFile) {
  RunningServer server(RunningServer::Options{"pw", {}, false});
  const std::string file = server.DatabasePath();
  ProtocolTestClient client(server.Host(), server.Port());
  ASSERT_EQ(client.Login("Admin", "pw").Status, 200);
  ASSERT_EQ(client.Call("POST", "root/MO", "{\"Name\":\"A\"}").Status, 201);
  server.Kill();
  // With the process killed, nothing answers on the port, and the client's Send gives that as
  // status 0.
  EXPECT_EQ(ProtocolTestClient(server.Host(), server.Port()).Send("GET", "root/Timestamp").Status, 0);
  server.Restart();
  EXPECT_EQ(server.DatabasePath(), file);
  ProtocolTestClient again(server.Host(), server.Port());
  ASSERT_EQ(again.Login("Admin", "pw").Status, 200);
  EXPECT_EQ(again.Call("GET", "root/MO/1").Status, 200);
}

}  // namespace
