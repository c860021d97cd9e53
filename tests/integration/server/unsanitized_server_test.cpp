#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "peak_memory.h"
#include "server_test_support.h"

// Tests of a register-server built without sanitizers (UNSANITIZED_SERVER_PATH): AddressSanitizer
// ends a process whose allocation fails, and its shadow memory and quarantine stand between the
// server's memory and what the system holds for it.

namespace {

RunningServer::Options UnsanitizedServer(std::vector<std::string> arguments = {}) {
  RunningServer::Options options{"test-admin-password", std::move(arguments), false};
  options.Program = UNSANITIZED_SERVER_PATH;
  return options;
}

// An answer whose buffer the system refuses, the server's address space held to 32 MB beyond what
// it has mapped: the request is answered 503 and the server serves on.
TEST(FailedAllocations, AreAnswered503AndTheServerGoesOn) {
  RunningServer server(UnsanitizedServer());
  ProtocolTestClient admin(server.Host(), server.Port());
  ASSERT_EQ(admin.Login("Admin", server.AdminPassword()).Status, 200);
  const rlimit limit{MappedBytes(server.Pid()) + 32 * kMegabyte, RLIM_INFINITY};
  ASSERT_EQ(prlimit(server.Pid(), RLIMIT_AS, &limit, nullptr), 0);
  EXPECT_EQ(admin.Call("GET", "root", RowsOfHex(48, 1'000'000)).Status, 503) << "a list of 48 MB";
  EXPECT_EQ(admin.Call("GET", "root", "select count(*) as n from MO").Status, 200);
}

// Batches of 32 MB of short cases, many values to the byte, one after another by one account,
// each written: what reading and writing each took goes back to the system, so that the server
// stays under a gigabyte, also once idle. Statements may run as long as a loaded machine makes
// them.
class SequentialBatches : public ServerTest {
 protected:
  SequentialBatches() : ServerTest(UnsanitizedServer({"--sql-time-limit", "3600"})) {}
};

TEST_F(SequentialBatches, LeaveTheIdleServerUnderAGigabyte) {
  constexpr int kBatches = 12;
  auto admin = Admin();
  const std::string mo = std::to_string(AddUser(*admin, "ГБ1", "GB1PASS"));
  auto user = LoggedIn("ГБ1", "GB1PASS");
  for (int i = 0; i < kBatches; ++i) {
    const std::string item = "\"POST\",{\"MO\":" + mo + ",\"Fam\":\"\",\"Im\":\"\",\"Comment\":\"" + std::to_string(i) + "\"},";
    const auto answer = user->Call("PUT", "root/Recs/Batch", Repeated("[", item, "\"POST\",{\"MO\":" + mo + "}]", 32 * kMegabyte));
    ASSERT_EQ(answer.Status, 200) << "batch " << i << ": " << answer.Body.substr(0, 200);
  }
  const size_t idle = ResidentBytes(server_.Pid());
  const size_t peak = PeakResidentBytes(server_.Pid());
  std::printf("%d batches of 32 MB: resident memory idle %zu MB, at the peak %zu MB\n", kBatches, idle / kMegabyte,
              peak / kMegabyte);
  EXPECT_LT(idle, 1024 * kMegabyte);
  EXPECT_LT(peak, 1024 * kMegabyte);
}

}  // namespace
