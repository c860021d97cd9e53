#pragma once
// Batches: PUT or POST root/Batch with ["POST@MO",{...},"PUT@Recs",{"RowID":5,...},
// "DELETE@Work",7,...], or root/<Table>/Batch with {"<Table>":["POST",{...},...]}, optionally
// headed by "automaticTransactionPerRow",N (a transaction per N rows) and "options",B (1 insert
// or ignore, 2 insert or replace, 32 stop at the first failed row). The answer lists each
// command's result: the new ID (0 when the add failed) or 200 (304 when the row failed);
// ["OK"] when every entry is 200. A malformed batch or a missing right changes nothing and
// answers 500. Each step takes the account's group and MO as the database holds them then: a
// step after the first that the account may no longer write ends the batch with 403, the
// steps before it kept.

#include "database.h"
#include "http_message.h"
#include "route.h"
#include "server_state.h"
#include "sessions.h"

HttpResponse RunBatch(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                      const Route& route);
