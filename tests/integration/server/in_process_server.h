#pragma once
// A register-server in the test's own process, on a new database in a temporary folder, so that
// a test reaches what its workers share: it holds the write lock, or sets a clock.

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "register_server.h"
#include "server_state.h"

class InProcessServer {
 public:
  // `arguments` as register-server takes them, besides the database, port and administrator's
  // password; `prepare` sets the state up before the first request.
  explicit InProcessServer(std::vector<std::string> arguments = {},
                           const std::function<void(ServerState&)>& prepare = {});
  // Stops the server as SIGTERM does and waits for it.
  ~InProcessServer();
  InProcessServer(const InProcessServer&) = delete;
  InProcessServer& operator=(const InProcessServer&) = delete;

  ServerState& State() { return *state_; }
  const std::string& Host() const { return host_; }
  int Port() const { return server_->Port(); }
  const std::string& AdminPassword() const { return state_->Options.AdminPassword; }
  const std::string& DatabasePath() const { return state_->Options.DatabasePath; }

 private:
  std::string folder_;
  std::string host_ = "127.0.0.1";
  std::unique_ptr<ServerState> state_;
  std::unique_ptr<RegisterServer> server_;
  int stopFd_ = -1;
  std::thread running_;
};

// The write lock of the server, held as a long write holds it, from construction until Release.
class HeldWriteLock {
 public:
  explicit HeldWriteLock(InProcessServer& server);
  ~HeldWriteLock() { Release(); }
  HeldWriteLock(const HeldWriteLock&) = delete;
  HeldWriteLock& operator=(const HeldWriteLock&) = delete;

  void Release();

 private:
  std::promise<void> held_;
  std::promise<void> release_;
  std::thread holder_;
};
