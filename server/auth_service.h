#pragma once
// The calls that need no session: root/Timestamp and root/Auth (the server nonce, the login
// proof that opens a session, and the close of a session signed by that session).

#include <string_view>

#include "database.h"
#include "http_message.h"
#include "query_parameters.h"
#include "server_state.h"

// The server's UTC time as a TTimeLog in decimal, as text/plain.
HttpResponse TimestampAnswer();

// `url` is the request target without its leading "/", as sent (the close is signed).
HttpResponse ServeAuth(Database& db, ServerState& state, std::string_view url, const QueryParameters& parameters);
