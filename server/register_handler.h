#pragma once
// Answers the protocol's requests for one worker thread, with that worker's own connection
// to the register's database.

#include <cstdint>
#include <optional>

#include "database.h"
#include "http_server.h"
#include "server_state.h"

class RegisterHandler : public RequestHandler {
 public:
  // Throws SqliteError when the database cannot be opened.
  explicit RegisterHandler(ServerState& state);

  HttpResponse Handle(const HttpRequest& request) noexcept override;

 private:
  // The answer, logged; throws only when the answer cannot be made or logged (out of memory).
  HttpResponse Answer(const HttpRequest& request);
  HttpResponse Dispatch(const HttpRequest& request);

  ServerState& state_;
  Database db_;
  std::optional<uint32_t> proven_;  // the session of the request being answered, once found
};
