#include <gtest/gtest.h>

#include <stdexcept>

#include "server_connection.h"

namespace {

// A server of the test's own that a loaded machine could stop in the middle of a statement is
// refused before anything is written or sent.
TEST(ConnectTo, RefusesAServerStartedWithoutTheClientTestArguments) {
  const RunningServer plain(RunningServer::Options{.AllowExternal = false});
  EXPECT_THROW((void)ConnectTo(plain), std::logic_error);
}

}  // namespace
