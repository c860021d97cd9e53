#pragma once
// A register-server of the benchmark's own, filled with one MO's cases, and the client
// connected to it and logged in as that MO's user.

#include <QString>
#include <memory>

#include "running_server.h"

struct BenchRegister {
  std::unique_ptr<RunningServer> Server;
  QString UserName;
  QString Password;
};

// Starts the server, adds the kinds of place, an MO with its user and `cases` cases entered on
// 15 May 2024 (four in five of a person entered twice), connects and logs the user in. Throws on failure.
// A session's statement may run for up to `sqlSeconds`.
BenchRegister StartBenchRegister(int cases, int sqlSeconds = 10);
