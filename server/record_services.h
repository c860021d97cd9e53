#pragma once
// Records by URL: GET, PUT and DELETE of root/<Table>/<ID>, POST of root/<Table>, and the
// BLOB fields under root/<Table>/<ID>/<name>.

#include "database.h"
#include "http_message.h"
#include "route.h"
#include "server_state.h"
#include "sessions.h"

HttpResponse ServeRecord(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                         const Route& route);
