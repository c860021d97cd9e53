#pragma once
// What the head of a request tells the HTTP server before its body is read: the server time
// and logins are quick, and a valid session signature names the account.

#include <string_view>

#include "http_server.h"
#include "sessions.h"

// `target` is the request target as sent, with its leading "/".
RequestTriage TriageRequest(SessionStore& sessions, std::string_view target);

// The answer to a request without a valid signature that brings a body larger than allowed: the
// one a client takes for an ended session.
HttpResponse UnsignedBodyAnswer();
