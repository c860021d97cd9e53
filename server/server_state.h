#pragma once
// What all workers share: the settings, the sessions, the server nonce, the write lock, the
// list cache and the memory budget of list answers.

#include <chrono>
#include <functional>
#include <string>

#include "byte_budget.h"
#include "list_cache.h"
#include "login_throttle.h"
#include "result_table.h"
#include "server_nonce.h"
#include "sessions.h"
#include "write_gate.h"

struct ServerSettings {
  std::string DatabasePath;
  ResultLayout ListLayout = ResultLayout::Expanded;
  std::chrono::milliseconds LoginDelay{1000};      // after a failed login
  std::chrono::milliseconds LoginDelayMax{60000};  // after failures in a row
  std::chrono::milliseconds SqlTimeBudget{10'000};
  size_t MaxAnswerBytes = size_t{256} << 20;      // of one list answer
  size_t AnswerBudgetBytes = size_t{512} << 20;  // of the list answers held at once
};

struct ServerState {
  // `loginClock`: the clock of the login throttle, the steady clock but in tests.
  explicit ServerState(ServerSettings settings,
                       std::function<LoginThrottle::Clock::time_point()> loginClock = LoginThrottle::Clock::now)
      : Settings(std::move(settings)),
        Logins(Settings.LoginDelay, Settings.LoginDelayMax, std::move(loginClock)),
        Answers(Settings.AnswerBudgetBytes) {}

  ServerSettings Settings;
  SessionStore Sessions;
  ServerNonce Nonce;
  WriteGate Writes;
  LoginThrottle Logins;
  ListCache Lists;
  ByteBudget Answers;
};

// Reported in the login answer.
inline constexpr const char* kServerName = "register-server";
inline constexpr const char* kServerVersion = "1.0.0.0";
