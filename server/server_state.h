#pragma once
// What all workers share: the options, the sessions, the server nonce, the write lock, the
// list cache, the memory budget of answers, of which each account holds its share at most, and
// that of reading JSON bodies.

#include <chrono>
#include <functional>
#include <utility>

#include "account_budgets.h"
#include "list_cache.h"
#include "login_throttle.h"
#include "result_table.h"
#include "server_nonce.h"
#include "server_options.h"
#include "sessions.h"
#include "write_gate.h"

struct ServerState {
  // `loginClock`: the clock of the login throttle, the steady clock but in tests; `nonceClock`:
  // the UTC clock of the server nonce, the system clock but in tests; `sessionClock`: the clock
  // of the sessions' idle timeouts, the steady clock but in tests.
  explicit ServerState(ServerOptions options,
                       std::function<LoginThrottle::Clock::time_point()> loginClock = LoginThrottle::Clock::now,
                       std::function<ServerNonce::Clock::time_point()> nonceClock = ServerNonce::Clock::now,
                       std::function<SessionStore::Clock::time_point()> sessionClock = SessionStore::Clock::now)
      : Options(std::move(options)),
        Sessions(static_cast<size_t>(Options.SessionsPerAccount), std::move(sessionClock)),
        Nonce(std::move(nonceClock)),
        Logins(Options.LoginDelay(), Options.LoginDelayMax(), std::move(loginClock)),
        Answers(Options.AnswerBudgetBytes(), Options.AccountShareOf(Options.AnswerBudgetBytes()),
                ServerOptions::ReserveOf(Options.AnswerBudgetBytes())),
        Lists(Answers.Total()),
        JsonBodies(Options.JsonMemoryBytes()) {}

  const ServerOptions Options;
  SessionStore Sessions;
  ServerNonce Nonce;
  WriteGate Writes;
  LoginThrottle Logins;
  AccountBudgets Answers;  // before the cache, whose answers give their shares back to it
  ListCache Lists;         // its answers held in the total of Answers, of no account
  ByteBudget JsonBodies;  // the memory of JSON bodies being read and of what is read from them
  // The clock of a batch step's time limit: the steady clock but in tests, which set it before
  // the first request.
  std::function<std::chrono::steady_clock::time_point()> StepClock = std::chrono::steady_clock::now;
};

// The bound of one answer that the server builds for a session (a list, a record, a BLOB): the
// limit of one answer and its account's share of the budget of all answers held at once; the
// list cache gives up its answers before an answer is refused for want of the budget.
inline AnswerBound AnswerBoundFor(ServerState& state, const Session& session) {
  return AnswerBound(state.Options.MaxAnswerBytes(), state.Answers.Of(session.UserId),
                     [&lists = state.Lists] { return lists.GiveUp(); });
}

// Reported in the login answer.
inline constexpr const char* kServerName = "register-server";
inline constexpr const char* kServerVersion = "1.0.0.0";
