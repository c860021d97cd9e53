#pragma once
// What all workers share: the settings, the sessions, the server nonce and the write lock.

#include <string>

#include "result_table.h"
#include "server_nonce.h"
#include "sessions.h"
#include "write_gate.h"

struct ServerSettings {
  std::string DatabasePath;
  ResultLayout ListLayout = ResultLayout::Expanded;
};

struct ServerState {
  explicit ServerState(ServerSettings settings) : Settings(std::move(settings)) {}

  ServerSettings Settings;
  SessionStore Sessions;
  ServerNonce Nonce;
  WriteGate Writes;
};

// Reported in the login answer.
inline constexpr const char* kServerName = "register-server";
inline constexpr const char* kServerVersion = "1.0.0.0";
