// Writes that wait for the write lock, held by the test for as long as it needs: each is
// answered within its wait, in the order they came, and none runs after its client has gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "in_process_server.h"
#include "raw_connection.h"
#include "server_probe.h"
#include "server_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any answers take on a loaded machine.
constexpr auto kGenerous = std::chrono::seconds(60);

// The status of the answer arriving on `connection` by `deadline`; 0 when none comes.
int StatusOf(RawConnection& connection, Clock::time_point deadline = Clock::now() + kGenerous) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  const std::string received = connection.ReadStatusLine(std::max(left, std::chrono::milliseconds(1)));
  return received.starts_with("HTTP/1.1 ") && received.size() >= 12 ? std::stoi(received.substr(9, 3)) : 0;
}

class WriteQueue : public ::testing::Test {
 protected:
  explicit WriteQueue(std::vector<std::string> arguments) : server_(std::move(arguments)) {}

  std::unique_ptr<ProtocolTestClient> Admin() { return LogIn(server_.Host(), server_.Port(), "Admin", server_.AdminPassword()); }
  std::unique_ptr<ProtocolTestClient> User(const std::string& name) {
    return LogIn(server_.Host(), server_.Port(), name, name + "PASS");
  }
  // The add of a case of `mo` by `account`, sent on a connection of its own and not read, once
  // the server has refused it the write lock.
  std::unique_ptr<RawConnection> QueuedAdd(ProtocolTestClient& account, int64_t mo) {
    const uint64_t refused = server_.State().Writes.Refused();
    auto connection = std::make_unique<RawConnection>(server_.Port(), "127.0.0.1");
    const std::string body = "{\"MO\":" + std::to_string(mo) + "}";
    connection->Send("POST /" + account.Sign("root/Recs") + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_TRUE(EventuallyTrue([&] { return server_.State().Writes.Refused() > refused; })) << "the add waits";
    return connection;
  }
  int CasesOf(ProtocolTestClient& admin, int64_t mo) {
    const auto rows = ParseRows(admin.Call("GET", "root", "select count(*) as n from Recs where MO=" + std::to_string(mo)).Body);
    return rows.empty() ? -1 : std::stoi(rows[0].at("n"));
  }

  InProcessServer server_;
};

// A wait of two hours, twice the SQL time limit: a write that waits is answered once the lock
// is free, long before its wait ends.
class LongWaits : public WriteQueue {
 protected:
  LongWaits() : WriteQueue({"--sql-time-limit", "3600"}) {}
};

// One account's add waits first, nine of other accounts behind it, and one of those gives up,
// closes its connection and sends its add again; meanwhile the first account's session does
// something else. Then the lock is let go.
TEST_F(LongWaits, EveryWaitingWriteIsAnsweredWhateverTheOnesBeforeItMeet) {
  struct Case {
    const char* what;
    std::function<void(ProtocolTestClient&)> meanwhile;
    int firstStatus;
  };
  const Case cases[] = {
      {"its session signs a later request", [](ProtocolTestClient& first) {
         // Later than the waiting add by more than a signature may lag.
         first.SetTimestamp(first.Timestamp() + 1000);
         EXPECT_EQ(first.Call("GET", "root", "select ID from MO").Status, 200);
       }, 201},
      {"it logs out", [](ProtocolTestClient& first) { EXPECT_EQ(first.Close().Status, 200); }, 403},
  };
  constexpr int kBehind = 9;
  auto admin = Admin();
  std::vector<int64_t> mos;
  std::vector<std::unique_ptr<ProtocolTestClient>> behind;
  for (int i = 0; i < kBehind; ++i) {
    const std::string name = "BEHIND" + std::to_string(i);
    mos.push_back(AddUserOfMO(*admin, name, name + "PASS"));
    behind.push_back(User(name));
  }
  int number = 0;
  for (const Case& c : cases) {
    const std::string name = "FIRST" + std::to_string(++number);
    const int64_t firstMO = AddUserOfMO(*admin, name, name + "PASS");
    auto first = User(name);
    std::vector<int> before;
    for (const int64_t mo : mos) before.push_back(CasesOf(*admin, mo));

    HeldWriteLock lock(server_);
    auto firstAdd = QueuedAdd(*first, firstMO);
    std::vector<std::unique_ptr<RawConnection>> adds;
    for (int i = 0; i < kBehind; ++i) adds.push_back(QueuedAdd(*behind[i], mos[i]));
    adds[0].reset();
    adds[0] = QueuedAdd(*behind[0], mos[0]);
    c.meanwhile(*first);
    lock.Release();

    const auto answered = Clock::now() + kGenerous;
    EXPECT_EQ(StatusOf(*firstAdd, answered), c.firstStatus) << c.what;
    for (int i = 0; i < kBehind; ++i) EXPECT_EQ(StatusOf(*adds[i], answered), 201) << c.what << ": add " << i;
    EXPECT_EQ(CasesOf(*admin, firstMO), c.firstStatus == 201 ? 1 : 0) << c.what;
    for (int i = 0; i < kBehind; ++i) {
      EXPECT_EQ(CasesOf(*admin, mos[i]), before[static_cast<size_t>(i)] + 1)
          << c.what << ": add " << i << (i == 0 ? ", sent twice, written once" : "");
    }
  }
}

// A wait of two seconds.
class ShortWaits : public WriteQueue {
 protected:
  ShortWaits() : WriteQueue({"--sql-time-limit", "1"}) {}
};

TEST_F(ShortWaits, AWriteIsAnswered408WhenItsWaitEndsThoughTheLockIsStillHeld) {
  auto admin = Admin();
  const int64_t mo = AddUserOfMO(*admin, "WAITS", "WAITSPASS");
  auto user = User("WAITS");
  {
    HeldWriteLock lock(server_);
    auto add = QueuedAdd(*user, mo);
    EXPECT_EQ(StatusOf(*add), 408);
  }
  EXPECT_EQ(CasesOf(*admin, mo), 0) << "the add that waited too long was not written later";
  EXPECT_EQ(user->Call("POST", "root/Recs", "{\"MO\":" + std::to_string(mo) + "}").Status, 201);
}

}  // namespace
