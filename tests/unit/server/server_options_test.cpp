/*
 * Checks ParseServerOptions and UsageText. ParseServerOptions takes the argument list and an
 * optional password from the environment and returns a ServerOptions. The tests tie the parsed
 * defaults to the struct's own member defaults and read every flag once. They also list inputs
 * that must throw std::invalid_argument and check that the default memory budgets leave room for
 * the program and for one account's largest request body.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "http_request_reader.h"
#include "server_options.h"

namespace {

// The defaults live in ServerOptions; the command line derives two of them from others, and
// agrees with the struct when nothing is given.
TEST(ServerOptions, DefaultsAndThePasswordsPrecedence) {
  const ServerOptions declared;
  const ServerOptions parsed = ParseServerOptions({}, std::nullopt);
  EXPECT_EQ(parsed.MaxConnectionsPerAddress, declared.MaxConnectionsPerAddress);
  EXPECT_EQ(parsed.AccountWorkers, declared.AccountWorkers);
  EXPECT_EQ(parsed.AdminPassword, kDefaultAdminPassword);
  // When only the total is given, the per-address limit follows from it, 80 giving 10. Likewise
  // three workers give one account worker rather than the declared default.
  EXPECT_EQ(ParseServerOptions({"--max-connections", "80"}, std::nullopt).MaxConnectionsPerAddress, 10);
  EXPECT_EQ(ParseServerOptions({"--workers", "3"}, std::nullopt).AccountWorkers, 1);

  // A flag beats the environment, the environment beats kDefaultAdminPassword, and only the first
  // "=" splits a flag from its value.
  EXPECT_EQ(ParseServerOptions({}, "from-env").AdminPassword, "from-env");
  EXPECT_EQ(ParseServerOptions({"--admin-password", "from-flag"}, "from-env").AdminPassword, "from-flag");
  EXPECT_EQ(ParseServerOptions({"--admin-password=x=y"}, std::nullopt).AdminPassword, "x=y");
}

// The help text names the defaults the server uses.
TEST(ServerOptions, TheHelpTextShowsTheDefaults) {
  const ServerOptions defaults;
  const std::string help = UsageText();
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"--bind", defaults.BindAddress},
      {"--port", std::to_string(defaults.Port)},
      {"--db", defaults.DatabasePath},
      {"--workers", std::to_string(defaults.Workers)},
      {"--request-timeout", std::to_string(defaults.RequestTimeoutSeconds)},
      {"--idle-timeout", std::to_string(defaults.IdleTimeoutSeconds)},
      {"--max-connections", std::to_string(defaults.MaxConnections)},
      {"--login-delay", std::to_string(defaults.LoginDelayMs)},
      {"--login-delay-max", std::to_string(defaults.LoginDelayMaxMs)},
      {"--sql-time-limit", std::to_string(defaults.SqlTimeLimitSeconds)},
      {"--max-answer-size", std::to_string(defaults.MaxAnswerMegabytes)},
      {"--answer-budget", std::to_string(defaults.AnswerBudgetMegabytes)},
      {"--body-budget", std::to_string(defaults.BodyBudgetMegabytes)},
      {"--sql-memory", std::to_string(defaults.SqlMemoryMegabytes)},
      {"--sessions-per-account", std::to_string(defaults.SessionsPerAccount)},
      {"--json-memory", std::to_string(defaults.JsonMemoryMegabytes)},
  };
  for (const auto& [option, value] : shown) {
    // An option's entry runs from two spaces and its name to the next line starting with two
    // spaces and "--", so a default shown on another option's line does not count. For the last
    // option find gives npos, and substr takes the rest of the text.
    const size_t start = help.find("  " + option + " ");
    ASSERT_NE(start, std::string::npos) << option;
    const size_t next = help.find("\n  --", start + 1);
    EXPECT_NE(help.substr(start, next - start).find("(default " + value), std::string::npos) << option;
  }
}

// The budgets of memory together leave an eighth of a gigabyte to the program itself and its
// connections, so that the server stays under a gigabyte with the default options.
TEST(ServerOptions, DefaultBudgetsTogetherFitUnderAGigabyte) {
  const ServerOptions defaults;
  const size_t budgets = defaults.BodyBudgetBytes() + defaults.AnswerBudgetBytes() + defaults.SqlMemoryBytes() +
                         defaults.JsonMemoryBytes();
  // Megabytes(1024 - 128) is 896 MB, so the four budgets together must leave at least 128 MB under
  // a gigabyte.
  EXPECT_LE(budgets, ServerOptions::Megabytes(1024 - 128));
  // AccountShareOf gives one account's part of a budget; that part of the body budget must hold
  // HttpRequestReader::kMaxBodyBytes.
  EXPECT_GE(defaults.AccountShareOf(defaults.BodyBudgetBytes()), HttpRequestReader::kMaxBodyBytes)
      << "one account may send a body of the largest size";
}

TEST(ServerOptions, EveryOption) {
  // The values pass the cross-checks that Errors refuses: 49 per address below a total of 50, a
  // delay maximum equal to the delay, and account workers equal to workers. Both "--port=0" and
  // separate-value forms are read.
  const ServerOptions options = ParseServerOptions(
      {"--bind", "0.0.0.0", "--port=0", "--db", "/tmp/r.db", "--seed-demo", "--compact", "--workers", "3",
       "--request-timeout", "5", "--idle-timeout", "7", "--max-connections", "50", "--max-connections-per-address", "49",
       "--login-delay", "20", "--login-delay-max", "20", "--max-answer-size", "10", "--answer-budget", "30",
       "--body-budget", "40", "--account-workers", "3", "--sql-memory", "64", "--sessions-per-account", "5",
       "--json-memory", "70"},
      std::nullopt);
  EXPECT_EQ(options.MaxAnswerMegabytes, 10);
  EXPECT_EQ(options.AnswerBudgetMegabytes, 30);
  EXPECT_EQ(options.BodyBudgetMegabytes, 40);
  EXPECT_EQ(options.AccountWorkers, 3);
  EXPECT_EQ(options.SqlMemoryMegabytes, 64);
  EXPECT_EQ(options.SessionsPerAccount, 5);
  EXPECT_EQ(options.JsonMemoryMegabytes, 70);
  EXPECT_EQ(options.BindAddress, "0.0.0.0");
  EXPECT_EQ(options.Port, 0);
  EXPECT_EQ(options.DatabasePath, "/tmp/r.db");
  EXPECT_TRUE(options.SeedDemo);
  EXPECT_EQ(options.ListLayout, ResultLayout::Compact);
  EXPECT_EQ(options.Workers, 3);
  EXPECT_EQ(options.RequestTimeoutSeconds, 5);
  EXPECT_EQ(options.IdleTimeoutSeconds, 7);
  EXPECT_EQ(options.MaxConnections, 50);
  EXPECT_EQ(options.MaxConnectionsPerAddress, 49);
  EXPECT_EQ(options.LoginDelayMs, 20);
  EXPECT_EQ(options.LoginDelayMaxMs, 20);
  EXPECT_TRUE(ParseServerOptions({"--help"}, std::nullopt).ShowHelp);
}

TEST(ServerOptions, Errors) {
  // Each list must throw. The lists cover out-of-range or trailing-junk numbers, a flag missing
  // its value and empty strings. They also cover a value given to the switch --compact, stray
  // arguments, a short flag, zero counts and timeouts, and a total of one connection. The rest are
  // a per-address limit not below the total, a delay maximum below the delay, SQL memory of 15,
  // and account workers above 8 or above workers.
  const std::vector<std::vector<std::string>> bad = {
      {"--port", "-1"}, {"--port", "8078x"}, {"--port", "65536"}, {"--port"}, {"--db", ""}, {"--workers", "0"},
      {"--compact=1"},  {"extra"},          {"--bind", ""},      {"-p", "1"}, {"--admin-password="},
      {"--request-timeout", "0"}, {"--idle-timeout", "x"}, {"--max-connections", "1"},
      {"--max-connections", "10", "--max-connections-per-address", "10"},
      {"--login-delay", "0"}, {"--login-delay", "500", "--login-delay-max", "499"},
      {"--max-answer-size", "0"}, {"--answer-budget", "x"}, {"--body-budget", "0"}, {"--sql-memory", "15"}, {"--sessions-per-account", "0"},
      {"--account-workers", "9"}, {"--workers", "2", "--account-workers", "3"}};
  for (const auto& arguments : bad) {
    EXPECT_THROW(ParseServerOptions(arguments, std::nullopt), std::invalid_argument) << arguments[0];
  }
  // An empty password from the environment is refused, not taken as unset.
  EXPECT_THROW(ParseServerOptions({}, ""), std::invalid_argument) << "an empty password from the environment";
}

}  // namespace
