#pragma once
// SQL sent by a session: list queries (GET root) and executed statements (POST root).

#include <string_view>

#include "database.h"
#include "http_message.h"
#include "server_state.h"
#include "sessions.h"

// A SQL text that is no UTF-8 or holds NUL is answered 400.

// Runs one read-only statement and answers with its rows. 405 when the group may not read a
// table it names (or names none without the right to), 408 when it runs past the session time
// budget (Database::SetSessionTimeBudget), 400 for anything else refused. Answers come from
// the server's list cache when they may (see ListCache).
HttpResponse RunListQuery(Database& db, ServerState& state, const Session& session, std::string_view sql);

// Runs one statement inside a transaction; only for groups with the right to run any SQL
// (400 otherwise), 403 when it fails, 408 when it runs past the session time budget.
HttpResponse ExecuteStatement(Database& db, ServerState& state, const Session& session, std::string_view sql);
