// One account that runs long statements in many sessions takes only its share of the workers:
// the server time, logins and other accounts are answered while they run.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "server_probe.h"
#include "server_test_support.h"

namespace {

class WorkerShare : public ServerTest {
 protected:
  WorkerShare()
      : ServerTest(RunningServer::Options{"test-admin-password",
                                          {"--seed-demo", "--sql-time-limit", "10", "--workers", "8", "--account-workers",
                                           std::to_string(kAccountWorkers)}}) {}
  static constexpr size_t kAccountWorkers = 4;
};

// Far more rows than ten seconds of work: the statements run until the time limit, far longer
// than the requests the test makes meanwhile take on a loaded machine.
constexpr const char* kLongStatement = "select count(*) as n from Recs a, Recs b, Recs c, Recs d";

TEST_F(WorkerShare, OneAccountsLongStatementsLeaveRoomForOthers) {
  constexpr int kSessions = 8;
  std::vector<std::unique_ptr<ProtocolTestClient>> sessions;
  for (int i = 0; i < kSessions; ++i) sessions.push_back(LoggedIn("ГБ1", "GB1PASS"));
  std::atomic<int> finished{0};
  std::vector<int> statuses(kSessions);
  std::vector<std::thread> running;
  for (int i = 0; i < kSessions; ++i) {
    running.emplace_back([&, i] {
      statuses[static_cast<size_t>(i)] = sessions[static_cast<size_t>(i)]->Call("GET", "root", kLongStatement).Status;
      ++finished;
    });
  }
  // The account's share of the workers runs its statements; the rest of them wait.
  ASSERT_TRUE(EventuallyTrue([&] { return BusyWorkers(server_.Pid()) == kAccountWorkers; }))
      << BusyWorkers(server_.Pid()) << " workers busy";

  auto other = LoggedIn("ЗАРЕЧНАЯ", "ZARECH24");
  struct Case {
    const char* what;
    std::function<int()> request;
  };
  const Case cases[] = {
      {"the server time", [&] { return NewClient()->Send("GET", "root/Timestamp").Status; }},
      {"a login of another account", [&] { return NewClient()->Login("ДП2", "DP2KIDS").Status; }},
      {"a login of the same account", [&] { return NewClient()->Login("ГБ1", "GB1PASS").Status; }},
      {"a list of another account", [&] { return other->Call("GET", "root", "select ID, Name from MO").Status; }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.request(), 200) << c.what;
    EXPECT_EQ(finished, 0) << c.what << " was answered only after a long statement had ended";
  }
  for (std::thread& thread : running) thread.join();
  for (const int status : statuses) EXPECT_EQ(status, 408) << "each long statement ran to the time limit";
}

}  // namespace
