// Requests that would make the server hold much memory: huge values and answers, and bodies that
// never end. The server's peak resident memory is read from /proc.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "peak_memory.h"
#include "raw_connection.h"
#include "server_test_support.h"

namespace {

constexpr auto kPatience = std::chrono::milliseconds(60'000);

// The answer limits must act before the time limit, however slow the machine: statements may
// run for as long as the time limit allows at most.
class LargeAnswers : WithoutQuarantine, public ServerTest {
 protected:
  LargeAnswers()
      : ServerTest(RunningServer::Options{"test-admin-password", {"--seed-demo", "--sql-time-limit", "3600"}}) {
    RestoreOptions();
  }
};

TEST_F(LargeAnswers, EndInAnErrorAndEightAtOnceStayUnderAGigabyte) {
  struct Case {
    const char* what;
    std::string sql;
    int status;
  };
  const Case cases[] = {
      {"a value of 400 MB", "select length(hex(randomblob(400000000))) as n", 400},
      {"a value of 120 MB", "select hex(zeroblob(60000000)) as x", 400},
      {"a value of 64 MB", "select length(zeroblob(64000000)) as n", 200},
      {"a row of twenty values of 60 MB", [] {
         std::string sql = "select 1 as n";
         for (int i = 0; i < 20; ++i) sql += ", hex(zeroblob(30000000)) as x" + std::to_string(i);
         return sql;
       }(),
       400},
      {"an answer of 400 MB", RowsOfHex(400, 1'000'000), 400},
      {"an answer of 30 MB", RowsOfHex(30, 1'000'000), 200},
  };
  auto admin = Admin();
  for (const Case& c : cases) {
    EXPECT_EQ(admin->Call("GET", "root", c.sql).Status, c.status) << c.what;
  }

  // Eight answers of 300 MB at once, while a user lists the MOs and the server time is asked.
  constexpr int kHeavy = 8;
  std::vector<int> statuses(kHeavy);
  std::atomic<int> done{0};
  std::vector<std::thread> heavy;
  for (int i = 0; i < kHeavy; ++i) {
    heavy.emplace_back([&, i] {
      auto client = Admin();
      statuses[static_cast<size_t>(i)] = client->Call("GET", "root", RowsOfHex(300 + i, 1'000'000)).Status;
      ++done;
    });
  }
  auto user = LoggedIn("ГБ1", "GB1PASS");
  int servedMeanwhile = 0;
  while (done < kHeavy) {
    servedMeanwhile += user->Call("GET", "root", "select ID, Name from MO").Status == 200 &&
                       NewClient()->Send("GET", "root/Timestamp").Status == 200;
  }
  for (std::thread& thread : heavy) thread.join();
  // Too large, or beyond the budget.
  for (const int status : statuses) EXPECT_TRUE(status == 400 || status == 503) << status;
  EXPECT_GT(servedMeanwhile, 0);
  EXPECT_LT(PeakResidentBytes(server_.Pid()), 1024 * kMegabyte);
  EXPECT_EQ(admin->Call("GET", "root", RowsOfHex(30, 1'000'000)).Status, 200) << "the budget is whole again";
}

class UnfinishedBodies : WithoutQuarantine, public ServerTest {
 protected:
  UnfinishedBodies() : ServerTest(RunningServer::Options{"test-admin-password", {"--body-budget", "128"}}) {
    RestoreOptions();
  }

  // Opens a connection from `source` and sends the head of a batch declaring `declared` bytes
  // and then `sent` bytes of it.
  RawConnection StartBody(const std::string& source, const std::string& url, size_t declared, size_t sent) {
    RawConnection connection(server_.Port(), source);
    connection.Send("PUT /" + url + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n");
    connection.Send(std::string(sent, ' '));
    return connection;
  }
};

TEST_F(UnfinishedBodies, NeedASignatureAndStayWithinTheBudget) {
  auto admin = Admin();
  const size_t peakBefore = PeakResidentBytes(server_.Pid());

  // Without a signature: refused at the head, as for an ended session, before the body is read.
  std::vector<RawConnection> unsigned_;
  for (int i = 0; i < 40; ++i) unsigned_.push_back(StartBody("127.0.0.2", "root/Batch", 64 * kMegabyte, kMegabyte));
  for (RawConnection& connection : unsigned_) {
    const std::string answer = connection.ReadUntilClosed(kPatience);
    EXPECT_EQ(answer.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("Authentication Failed"), std::string::npos) << answer.substr(0, 200);
  }

  // Signed: bodies take the account's share of the budget of 128 MB, 64 MB, for the buffers they
  // grow as they arrive, at most their declared length (24 MB each, whatever the reads were), so
  // that the third's 40 MB pass the share however its buffers grew, and are answered 503.
  std::vector<RawConnection> held;
  for (int i = 0; i < 2; ++i) held.push_back(StartBody("127.0.0.3", admin->Sign("root/Batch"), 24 * kMegabyte, 16 * kMegabyte));
  RawConnection beyond = StartBody("127.0.0.3", admin->Sign("root/Batch"), 48 * kMegabyte, 40 * kMegabyte);
  const std::string refused = beyond.ReadUntilClosed(kPatience);
  EXPECT_EQ(refused.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << refused.substr(0, 200);

  // Small bodies stay outside the budget: lists and adds go on.
  EXPECT_EQ(admin->Call("GET", "root", "select count(*) as n from MO").Status, 200);
  EXPECT_EQ(admin->Call("POST", "root/MestoUkusa", "{\"Name\":\"meanwhile\"}").Status, 201);
  EXPECT_LT(PeakResidentBytes(server_.Pid()), peakBefore + 96 * kMegabyte) << "the refused bodies were not held";

  // The held bodies were still being read: once whole, each is answered by the batch service
  // (blanks are no JSON: 500), which gives its share back before it answers.
  for (RawConnection& connection : held) {
    ASSERT_TRUE(connection.Send(std::string(8 * kMegabyte, ' ')));
    const std::string answer = connection.ReadStatusLine(kPatience);
    EXPECT_EQ(answer.rfind("HTTP/1.1 500 ", 0), 0u) << answer.substr(0, 200);
  }
  const std::string batch = "[\"POST@MestoUkusa\",{\"Name\":\"" + std::string(40 * kMegabyte, 'a') + "\"}]";
  EXPECT_EQ(admin->Call("PUT", "root/Batch", batch).Status, 200) << "the budget is whole again";
  const auto stored = admin->Call("GET", "root", "select count(*) as n from MestoUkusa where Name = 'meanwhile' or length(Name) > 1000");
  EXPECT_EQ(ParseRows(stored.Body), (std::vector<Row>{{{"n", "2"}}})) << "nothing of the unfinished bodies";
}

}  // namespace
