#include <gtest/gtest.h>

#include "server_options.h"

namespace {

TEST(ServerOptions, DefaultsAndThePasswordsPrecedence) {
  const ServerOptions defaults = ParseServerOptions({}, std::nullopt);
  EXPECT_EQ(defaults.BindAddress, "127.0.0.1");
  EXPECT_EQ(defaults.Port, 8078);
  EXPECT_EQ(defaults.AdminPassword, "quarlet");
  EXPECT_FALSE(defaults.SeedDemo);
  EXPECT_EQ(defaults.ListLayout, ResultLayout::Expanded);

  EXPECT_EQ(ParseServerOptions({}, "from-env").AdminPassword, "from-env");
  EXPECT_EQ(ParseServerOptions({"--admin-password", "from-flag"}, "from-env").AdminPassword, "from-flag");
  EXPECT_EQ(ParseServerOptions({"--admin-password=x=y"}, std::nullopt).AdminPassword, "x=y");
}

TEST(ServerOptions, EveryOption) {
  const ServerOptions options = ParseServerOptions(
      {"--bind", "0.0.0.0", "--port=0", "--db", "/tmp/r.db", "--seed-demo", "--compact", "--workers", "3"}, std::nullopt);
  EXPECT_EQ(options.BindAddress, "0.0.0.0");
  EXPECT_EQ(options.Port, 0);
  EXPECT_EQ(options.DatabasePath, "/tmp/r.db");
  EXPECT_TRUE(options.SeedDemo);
  EXPECT_EQ(options.ListLayout, ResultLayout::Compact);
  EXPECT_EQ(options.Workers, 3);
  EXPECT_TRUE(ParseServerOptions({"--help"}, std::nullopt).ShowHelp);
}

TEST(ServerOptions, Errors) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port", "-1"}, {"--port", "8078x"}, {"--port", "65536"}, {"--port"}, {"--db", ""}, {"--workers", "0"},
      {"--compact=1"},  {"extra"},          {"--bind", ""},      {"-p", "1"}, {"--admin-password="}};
  for (const auto& arguments : bad) {
    EXPECT_THROW(ParseServerOptions(arguments, std::nullopt), std::invalid_argument) << arguments[0];
  }
  EXPECT_THROW(ParseServerOptions({}, ""), std::invalid_argument) << "an empty password from the environment";
}

}  // namespace
