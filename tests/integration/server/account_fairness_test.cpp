// One account that holds many answers unread, begins large bodies without sending them, or
// writes a long batch: another account's requests are still served, and the figures say how
// long they took. Outcomes are asserted, never times.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "in_process_server.h"
#include "peak_memory.h"
#include "raw_connection.h"
#include "server_probe.h"
#include "server_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGenerous = std::chrono::seconds(60);

std::string Status(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// What arrives on `connection` until it holds a whole status line, within a generous deadline.
std::string FirstLine(RawConnection& connection) {
  std::string received;
  const auto deadline = Clock::now() + kGenerous;
  while (received.find("\r\n") == std::string::npos && Clock::now() < deadline) {
    received += connection.ReadSome(std::chrono::milliseconds(500));
  }
  return Status(received);
}

// Runs `request` and prints how long it took, for the figures of the run.
template <typename Request>
int Timed(const char* what, Request&& request) {
  const auto start = Clock::now();
  const int status = request();
  std::printf("%s: %d in %.1f ms\n", what, status,
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  return status;
}

class AccountFairness : public ServerTest {
 protected:
  explicit AccountFairness(std::vector<std::string> arguments)
      : ServerTest(RunningServer::Options{"test-admin-password", std::move(arguments)}) {}

  // A request of `account` sent on a new connection from 127.0.0.2, not read further.
  RawConnection Begin(ProtocolTestClient& account, const std::string& method, const std::string& url,
                      const std::string& headers, const std::string& body) {
    RawConnection connection(server_.Port(), "127.0.0.2");
    connection.Send(method + " /" + account.Sign(url) + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n" + body);
    return connection;
  }
};

// Answer budget 64 MB, of which one account holds 32 MB at most; an answer of 12 MB holds 16 MB
// and takes 24 MB while it is built.
class GreedyAnswers : public AccountFairness {
 protected:
  GreedyAnswers() : AccountFairness({"--answer-budget", "64", "--max-answer-size", "30"}) {}
};

TEST_F(GreedyAnswers, AnotherAccountsListIsServedWhileOneHoldsAnswersUnread) {
  auto greedy = Admin();
  AddUser(*greedy, "OTHER", "OTHERPASS");
  std::string moreMOs = "[";
  for (int i = 0; i < 11; ++i) moreMOs += std::string(i > 0 ? "," : "") + "\"POST@MO\",{\"Name\":\"M" + std::to_string(i) + "\"}";
  ASSERT_EQ(greedy->Call("PUT", "root/Batch", moreMOs + "]").Status, 200);
  auto other = LoggedIn("OTHER", "OTHERPASS");
  std::vector<RawConnection> unread;
  for (int i = 0; i < 6; ++i) {
    const std::string sql = RowsOfHex(12 + i % 2, 1'000'000 - i);  // each its own answer, none from the cache
    unread.push_back(Begin(*greedy, "GET", "root", "Content-Length: " + std::to_string(sql.size()) + "\r\n", sql));
    const std::string status = FirstLine(unread.back());
    EXPECT_TRUE(status == "HTTP/1.1 200 OK" || status == "HTTP/1.1 503 Service Unavailable") << i << ": " << status;
  }
  // Twelve MO rows of 1 MB each.
  const int status = Timed("another account's list of 12 MB while one holds answers unread", [&] {
    return other->Call("GET", "root", "select ID, hex(zeroblob(500000)) as x from MO").Status;
  });
  EXPECT_EQ(status, 200) << "the greedy account holds its share of the answer budget, no more";
}

// Body budget 128 MB, of which one account holds 64 MB at most, taken as the bytes arrive.
class WithheldBodies : public AccountFairness {
 protected:
  WithheldBodies() : AccountFairness({"--body-budget", "128"}) {}
};

TEST_F(WithheldBodies, AnotherAccountsBatchIsServedWhileOneDeclaresLargeBodiesAndSendsNone) {
  auto admin = Admin();
  AddUser(*admin, "WITHHOLDS", "WITHHOLDSPASS");
  auto withholds = LoggedIn("WITHHOLDS", "WITHHOLDSPASS");
  std::vector<RawConnection> withheld;
  for (int i = 0; i < 4; ++i) {
    withheld.push_back(Begin(*withholds, "PUT", "root/Batch",
                             "Content-Length: " + std::to_string(64 * kMegabyte) + "\r\nExpect: 100-continue\r\n", ""));
    // The head has been read and judged once the server answers it.
    EXPECT_EQ(FirstLine(withheld.back()), "HTTP/1.1 100 Continue") << i;
  }
  const std::string batch = "[\"POST@MestoUkusa\",{\"Name\":\"" + std::string(kMegabyte, 'b') + "\"}]";
  const int status = Timed("another account's batch of 1 MB while one withholds four bodies of 64 MB", [&] {
    return admin->Call("PUT", "root/Batch", batch).Status;
  });
  EXPECT_EQ(status, 200) << "declared bodies take nothing before their bytes arrive";
}

// Answer budget 64 MB and body budget 128 MB, one account's part half of each; lists of 12 MB.
// No request of this case is cut by the request timeout, however slow the machine.
class FullShares : public AccountFairness {
 protected:
  FullShares()
      : AccountFairness({"--answer-budget", "64", "--max-answer-size", "30", "--body-budget", "128",
                         "--request-timeout", "3600"}) {}
};

TEST_F(FullShares, LeaveRoomForTheSmallRequestsOfAnAccountThatHoldsNothing) {
  constexpr int kHolders = 3;
  auto admin = Admin();
  std::string moreMOs = "[";
  for (int i = 0; i < 11; ++i) moreMOs += std::string(i > 0 ? "," : "") + "\"POST@MO\",{\"Name\":\"M" + std::to_string(i) + "\"}";
  ASSERT_EQ(admin->Call("PUT", "root/Batch", moreMOs + "]").Status, 200);
  std::vector<std::unique_ptr<ProtocolTestClient>> holders;
  for (int i = 0; i < kHolders; ++i) {
    const std::string name = "HOLDER" + std::to_string(i);
    AddUser(*admin, name, name + "PASS");
    holders.push_back(LoggedIn(name, name + "PASS"));
  }
  const int64_t fourthMo = AddUser(*admin, "FOURTH", "FOURTHPASS");
  auto fourth = LoggedIn("FOURTH", "FOURTHPASS");

  // Each holder: three lists of 12 MB unread, each its own answer, and two bodies of 64 MB begun,
  // sent but for their last byte.
  std::vector<RawConnection> held;
  for (int i = 0; i < kHolders; ++i) {
    for (int j = 0; j < 3; ++j) {
      const std::string sql = "select ID, hex(zeroblob(" + std::to_string(400'000 + 3 * i + j) + ")) as x from MO";
      held.push_back(Begin(*holders[static_cast<size_t>(i)], "GET", "root",
                           "Content-Length: " + std::to_string(sql.size()) + "\r\n", sql));
      const std::string status = FirstLine(held.back());
      EXPECT_TRUE(status == "HTTP/1.1 200 OK" || status == "HTTP/1.1 503 Service Unavailable") << i << ": " << status;
    }
    for (int j = 0; j < 2; ++j) {
      held.push_back(Begin(*holders[static_cast<size_t>(i)], "PUT", "root/Batch",
                           "Content-Length: " + std::to_string(64 * kMegabyte) + "\r\n", ""));
      // Refused once past the account's part or the budget: the rest of the bytes find no reader.
      if (held.back().Send(std::string(64 * kMegabyte - 1, ' '))) {
        EXPECT_TRUE(held.back().WaitUntilServerRead(kGenerous)) << i << ", body " << j;
      }
    }
  }

  struct Case {
    const char* what;
    std::string method;
    std::string url;
    std::string body;
    int status;
  };
  const std::string caseJson = "\"POST\",{\"MO\":" + std::to_string(fourthMo) + ",\"Comment\":\"" + std::string(2000, 'c') + "\"}";
  std::string batch = "[" + caseJson;
  while (batch.size() < 120 * 1024) batch += "," + caseJson;
  const Case cases[] = {
      {"a list of a few hundred bytes", "GET", "root", "select ID, Name from MO where ID = " + std::to_string(fourthMo), 200},
      {"a list of 600 KB", "GET", "root", "select ID, hex(zeroblob(20000)) as x from MO", 200},
      {"a batch of 120 KB", "PUT", "root/Recs/Batch", batch + "]", 200},
  };
  for (const Case& c : cases) {
    const auto answer = fourth->Call(c.method, c.url, c.body);
    EXPECT_EQ(answer.Status, c.status) << c.what << ": " << answer.Body.substr(0, 200);
  }
}

// A batch of `rows` rows, in steps of `rowsPerStep` when that is above 0.
std::string LongBatch(int rows, int rowsPerStep) {
  std::string batch = "[";
  if (rowsPerStep > 0) batch += "\"automaticTransactionPerRow\"," + std::to_string(rowsPerStep) + ",";
  for (int i = 0; i < rows; ++i) {
    if (i > 0) batch += ',';
    batch += "\"POST@MestoUkusa\",{\"Name\":\"r" + std::to_string(i) + "\"}";
  }
  return batch + "]";
}

// One batch of many rows, with the write lock held no longer than the SQL time limit of 1 s,
// on a server in this process whose clock of batch steps runs 10 µs ahead more at each reading:
// every row takes that much longer against the limit than it does, so that 400 000 rows without
// steps pass it however fast the machine writes, while a step of 1 000 rows gains only 10 ms.
class LongBatches : public ::testing::Test {
 protected:
  LongBatches()
      : server_({"--sql-time-limit", "1"}, [this](ServerState& state) {
          state.StepClock = [this] { return Clock::now() + std::chrono::microseconds(10 * ++readings_); };
        }) {}

  std::unique_ptr<ProtocolTestClient> LoggedIn(const std::string& name, const std::string& password) {
    return LogIn(server_.Host(), server_.Port(), name, password);
  }

  std::atomic<int64_t> readings_{0};
  InProcessServer server_;
};

TEST_F(LongBatches, AreStoppedAtTheTimeLimitOrLetOthersWriteBetweenSteps) {
  struct Case {
    const char* what;
    int rowsPerStep;
    int batchStatus;
    const char* rowsKept;
  };
  // Far more rows than one second of writing takes on the clock of the steps.
  constexpr int kRows = 400'000;
  const Case cases[] = {
      {"without steps: stopped and undone", 0, 408, "0"},
      {"in steps of 1000: written whole", 1000, 200, "400000"},
  };
  auto admin = LoggedIn("Admin", server_.AdminPassword());
  AddUserOfMO(*admin, "WRITER", "WRITERPASS");
  auto writer = LoggedIn("WRITER", "WRITERPASS");
  for (const Case& c : cases) {
    ASSERT_EQ(admin->Call("POST", "root", "delete from MestoUkusa").Status, 200);
    const std::string body = LongBatch(kRows, c.rowsPerStep);
    std::atomic<bool> done{false};
    int batchStatus = 0;
    std::thread batch([&] {
      batchStatus = admin->Call("PUT", "root/Batch", body).Status;
      done = true;
    });
    // Another account adds rows while the batch runs, each within the time it may wait.
    int adds = 0;
    double slowestMs = 0;
    do {
      const auto start = Clock::now();
      const int status = writer->Call("POST", "root/MestoUkusa", "{\"Name\":\"w\"}").Status;
      slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      EXPECT_EQ(status, 201) << c.what << ": add " << adds;
      ++adds;
    } while (!done);
    batch.join();
    std::printf("%s: another account's %d adds meanwhile, the slowest in %.1f ms\n", c.what, adds, slowestMs);
    EXPECT_EQ(batchStatus, c.batchStatus) << c.what;
    const auto kept = admin->Call("GET", "root", "select count(*) as n from MestoUkusa where Name like 'r%'");
    EXPECT_EQ(ParseRows(kept.Body), (std::vector<Row>{{{"n", c.rowsKept}}})) << c.what;
  }
}

// The same batches sent to a register-server process.
class LongBatchesInAProcess : public AccountFairness {
 protected:
  LongBatchesInAProcess() : AccountFairness({"--sql-time-limit", "1"}) {}
};

// SIGTERM during a batch in steps: the batch stops before its next step, is answered 503, and
// the server ends; the steps written stay whole.
TEST_F(LongBatchesInAProcess, StopBetweenStepsOnSigterm) {
  constexpr int kRows = 400'000;
  constexpr int kRowsPerStep = 1000;
  auto admin = Admin();
  auto watcher = Admin();
  const std::string body = LongBatch(kRows, kRowsPerStep);
  int batchStatus = -1;
  std::thread batch([&] { batchStatus = admin->Call("PUT", "root/Batch", body).Status; });
  auto written = [&] {
    const auto rows = ParseRows(watcher->Call("GET", "root", "select count(*) as n from MestoUkusa").Body);
    return rows.empty() ? 0 : std::stoi(rows[0].at("n"));
  };
  ASSERT_TRUE(EventuallyTrue([&] { return written() > 0; })) << "the batch began";
  const auto start = Clock::now();
  EXPECT_EQ(server_.Stop(), 0);
  std::printf("SIGTERM during a batch in steps: the server ended in %.1f ms\n",
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  batch.join();
  EXPECT_EQ(batchStatus, 503) << "the batch was stopped, not written to its end";
  server_.Restart();
  watcher = Admin();
  const int kept = written();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, kRows);
  EXPECT_EQ(kept % kRowsPerStep, 0) << "whole steps only";
}

}  // namespace
