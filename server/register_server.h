#pragma once
// register-server's HTTP server on the state its workers share: a RegisterHandler per worker,
// requests told apart by their session signatures, and the writes refused for the write lock
// woken as the lock is let go.

#include <string>

#include "http_server.h"
#include "server_state.h"

class RegisterServer {
 public:
  // Binds and listens; throws std::runtime_error when it cannot, SqliteError when a worker's
  // database connection cannot be opened.
  explicit RegisterServer(ServerState& state);

  const std::string& Address() const { return http_.Address(); }
  int Port() const { return http_.Port(); }
  // Serves until `stopFd` becomes readable; see HttpServer::Run.
  void Run(int stopFd) { http_.Run(stopFd); }

 private:
  HttpServer http_;
};
