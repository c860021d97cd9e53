#pragma once
// The settings of register-server: their defaults, the command line that changes them and its
// help text. The server, the help text and the tests all read this one struct.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "result_table.h"

// The built-in administrator password, used when neither --admin-password nor the
// environment variable ORVISTA_ADMIN_PASSWORD gives one.
inline constexpr const char* kDefaultAdminPassword = "quarlet";
inline constexpr const char* kAdminPasswordVariable = "ORVISTA_ADMIN_PASSWORD";

struct ServerOptions {
  std::string BindAddress = "127.0.0.1";
  int Port = 8078;
  std::string DatabasePath = "register.db";
  std::string AdminPassword = kDefaultAdminPassword;
  bool SeedDemo = false;
  ResultLayout ListLayout = ResultLayout::Expanded;
  int Workers = 8;
  int AccountWorkers = 4;              // workers one account's requests take at once; half of Workers
  int RequestTimeoutSeconds = 30;      // for a whole request, from its first byte
  int IdleTimeoutSeconds = 120;        // for a connection waiting for its next request
  int MaxConnections = 1024;
  int MaxConnectionsPerAddress = 128;  // from one client address; an eighth of MaxConnections
  int LoginDelayMs = 1000;             // after a failed login, doubled after each further one
  int LoginDelayMaxMs = 60000;
  int SqlTimeLimitSeconds = 10;        // a session's statement is interrupted after this time
  int MaxAnswerMegabytes = 128;        // one answer: a list, a record, a BLOB
  int AnswerBudgetMegabytes = 256;     // the answers held at once
  int BodyBudgetMegabytes = 128;       // the bodies of the requests not answered yet
  int SqlMemoryMegabytes = 128;        // SQLite's own memory, all connections together
  int SessionsPerAccount = 64;         // open at once; a login beyond closes the one expiring first
  int JsonMemoryMegabytes = 352;       // reading JSON bodies and what is read from them, all together
  bool ShowHelp = false;

  std::chrono::milliseconds LoginDelay() const { return std::chrono::milliseconds(LoginDelayMs); }
  std::chrono::milliseconds LoginDelayMax() const { return std::chrono::milliseconds(LoginDelayMaxMs); }
  std::chrono::milliseconds SqlTimeLimit() const { return std::chrono::seconds(SqlTimeLimitSeconds); }
  size_t MaxAnswerBytes() const { return Megabytes(MaxAnswerMegabytes); }
  size_t AnswerBudgetBytes() const { return Megabytes(AnswerBudgetMegabytes); }
  size_t BodyBudgetBytes() const { return Megabytes(BodyBudgetMegabytes); }
  size_t SqlMemoryBytes() const { return Megabytes(SqlMemoryMegabytes); }
  // What one account may hold of a budget of `bytes`: the part of the workers it may take.
  size_t AccountShareOf(size_t bytes) const { return bytes / static_cast<size_t>(Workers) * AccountWorkers; }
  // The part of a budget of `bytes` kept for accounts that hold little of it.
  static constexpr size_t ReserveOf(size_t bytes) { return bytes / 8; }
  size_t JsonMemoryBytes() const { return Megabytes(JsonMemoryMegabytes); }

  static constexpr size_t Megabytes(int count) { return static_cast<size_t>(count) << 20; }
};

// Throws std::invalid_argument with a message for the user when an option is unknown or
// malformed. `environmentPassword` is the value of ORVISTA_ADMIN_PASSWORD, if set.
ServerOptions ParseServerOptions(const std::vector<std::string>& arguments,
                                 const std::optional<std::string>& environmentPassword);

// The help text, with the defaults of ServerOptions.
std::string UsageText();
