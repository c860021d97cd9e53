#pragma once
// Answers the protocol's requests for one worker thread, with that worker's own connection
// to the register's database.

#include "database.h"
#include "http_server.h"
#include "server_state.h"

class RegisterHandler : public RequestHandler {
 public:
  // Throws SqliteError when the database cannot be opened.
  explicit RegisterHandler(ServerState& state);

  HttpResponse Handle(const HttpRequest& request) override;

 private:
  HttpResponse Dispatch(const HttpRequest& request);

  ServerState& state_;
  Database db_;
};
