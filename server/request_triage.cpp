/*
 * Judges a request from its target alone, before the body is read: whether it asks for the server
 * time or a login, and which account's session signed it.
 */
#include "request_triage.h"

#include "http_error.h"
#include "route.h"

RequestTriage TriageRequest(SessionStore& sessions, std::string_view target) {
  if (!target.starts_with('/')) return {};
  const std::string_view url = target.substr(1);
  RequestTriage triage;
  // A route that does not parse is just not quick, and the account is still looked up.
  try {
    const auto route = ParseRoute(url);
    triage.Quick = route && route->Type == Route::Kind::Service && route->TableIndex == 0 &&
                   (route->Service == Route::ServiceName::Timestamp || route->Service == Route::ServiceName::Auth);
  } catch (const HttpError&) {
  }
  triage.Account = sessions.SignedBy(url);
  return triage;
}

HttpResponse UnsignedBodyAnswer() { return ErrorAnswer(InvalidSignature()); }
