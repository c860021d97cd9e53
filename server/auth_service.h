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

// `url` is the request target without its leading "/", as sent (the close is signed). A login
// attempt that comes too soon after failed ones is held back (HandleAgainAt). A refused login
// answers with the header Login-Delay: the milliseconds before the next attempt on that account
// from that address is checked; an attempt that was held back carries Login-Held: how long.
HttpResponse ServeAuth(Database& db, ServerState& state, const HttpRequest& request, std::string_view url,
                       const QueryParameters& parameters);
