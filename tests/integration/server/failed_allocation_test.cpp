#include <sys/resource.h>

#include <gtest/gtest.h>

#include "peak_memory.h"
#include "server_test_support.h"

namespace {

// An answer whose buffer the system refuses, the server's address space held to 32 MB beyond what
// it has mapped: the request is answered 503 and the server serves on. The server is a build
// without sanitizers (UNSANITIZED_SERVER_PATH), since AddressSanitizer ends a process whose
// allocation fails.
TEST(FailedAllocations, AreAnswered503AndTheServerGoesOn) {
  RunningServer::Options options{"test-admin-password", {}, false};
  options.Program = UNSANITIZED_SERVER_PATH;
  RunningServer server(options);
  ProtocolTestClient admin(server.Host(), server.Port());
  ASSERT_EQ(admin.Login("Admin", server.AdminPassword()).Status, 200);
  const rlimit limit{MappedBytes(server.Pid()) + 32 * kMegabyte, RLIM_INFINITY};
  ASSERT_EQ(prlimit(server.Pid(), RLIMIT_AS, &limit, nullptr), 0);
  EXPECT_EQ(admin.Call("GET", "root", RowsOfHex(48, 1'000'000)).Status, 503) << "a list of 48 MB";
  EXPECT_EQ(admin.Call("GET", "root", "select count(*) as n from MO").Status, 200);
}

}  // namespace
