/*
 * Answers the timestamp call and the Auth call. Without a proof, Auth returns the current server
 * nonce. With a user name, a proof and a long enough client nonce, it checks the login throttle,
 * verifies the proof against the stored hash for the current or previous nonce window, and opens a
 * session with the group's rights. With a session ID, it closes that signed session. Each refused
 * login is recorded with the throttle per account and remote address, which sets the delay
 * reported to the client.
 */
#include "auth_service.h"

#include <chrono>
#include <optional>

#include "account_group.h"
#include "http_error.h"
#include "json_text.h"
#include "platform/rest/protocol/authentication.h"
#include "positive_id.h"
#include "utc_clock.h"

namespace {

constexpr std::string_view kRoot = "root";
constexpr size_t kMinClientNonceLength = 33;

struct StoredUser {
  int64_t Id = 0;
  std::string LogonName;
  std::string DisplayName;
  std::string PasswordHashHexa;
  int64_t GroupId = 0;
};

HttpError AuthenticationFailed(std::string_view reason) {
  return HttpError(403, "Authentication Failed: " + std::string(reason), std::string(reason));
}

std::optional<StoredUser> ReadUser(Statement& statement) {
  if (!statement.Step()) return std::nullopt;
  return StoredUser{statement.ColumnInteger(0), std::string(statement.ColumnText(1)),
                    std::string(statement.ColumnText(2)), std::string(statement.ColumnText(3)),
                    statement.ColumnInteger(4)};
}

// By ID when the name is a positive integer, then by logon name (the column's collation
// ignores the case of Latin letters).
std::optional<StoredUser> FindUser(Database& db, const std::string& userName) {
  constexpr std::string_view kColumns = "SELECT ID,LogonName,DisplayName,PasswordHashHexa,GroupRights FROM AuthUser ";
  // A numeric name that matches no ID still falls through to the logon-name lookup, so an account
  // may be named with digits.
  if (const auto id = PositiveId(userName)) {
    Statement byId = db.Prepare(std::string(kColumns) + "WHERE ID=?");
    byId.Bind(1, *id);
    if (auto user = ReadUser(byId)) return user;
  }
  Statement byName = db.Prepare(std::string(kColumns) + "WHERE LogonName=? LIMIT 1");
  byName.Bind(1, userName);
  return ReadUser(byName);
}

bool IsHex64(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Hex texts compared regardless of case, in time independent of where they differ.
bool SameHex(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned difference = 0;
  // OR-ing 0x20 lowercases hex letters and leaves digits unchanged ('A' 0x41 becomes 'a' 0x61).
  // Differences are accumulated over every position rather than returned at the first one.
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned>((a[i] | 0x20) ^ (b[i] | 0x20));
  return difference == 0;
}

HttpResponse NonceAnswer(const ServerState& state) {
  HttpResponse response;
  response.Body = "{\"result\":\"" + state.Nonce.Current() + "\"}";
  return response;
}

// The account an attempt is throttled under: the user's ID, else the name as typed.
std::string ThrottledAccount(const std::optional<StoredUser>& user, const std::string& userName) {
  // A found account is throttled under "#" and its ID, so typing its ID or its name in any case
  // shares one counter; user 12 gives "#12".
  if (user) return "#" + std::to_string(user->Id);
  std::string name = userName;
  for (char& c : name) {
    // Unknown names are lowercased in ASCII only, so "Bob" and "bob" share a counter.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

HttpError RefusedLogin(ServerState& state, const HttpRequest& request, const std::string& account,
                       std::string_view reason) {
  // Failed both records the failure and returns the wait before the next attempt, which is sent in
  // the Login-Delay header.
  const auto delay = state.Logins.Failed(account, request.RemoteAddress, state.Logins.Now());
  HttpError error = AuthenticationFailed(reason);
  error.AddHeader("Login-Delay", std::to_string(delay.count()));
  return error;
}

HttpResponse Login(Database& db, ServerState& state, const HttpRequest& request, const std::string& userName,
                   const std::string& proof, const std::string& clientNonce) {
  const auto user = FindUser(db, userName);
  const std::string account = ThrottledAccount(user, userName);
  const auto now = state.Logins.Now();
  // The throttle is consulted before the user's existence is known, so attempts on unknown names
  // are held back too. A deferred attempt records no failure and is simply answered later.
  if (const auto admitted = state.Logins.Admit(account, request.RemoteAddress, now); admitted > now) {
    HttpResponse later;
    later.HandleAgainAt = admitted;
    return later;
  }
  // An unknown user is refused only after the throttle admits the attempt, and counts as a failure
  // like a wrong password.
  if (!user) throw RefusedLogin(state, request, account, "Unknown user (2)");
  // An account without a stored hash has no password anyone could prove.
  bool proven = false;
  if (IsHex64(proof) && !user->PasswordHashHexa.empty()) {
    const int64_t window = state.Nonce.CurrentWindow();
    // The nonce of the previous window is accepted too, so a client that fetched a nonce just
    // before the window turned can still log in.
    for (const int64_t candidate : {window, window - 1}) {
      const std::string expected = protocol::LoginProof(kRoot, state.Nonce.OfWindow(candidate), clientNonce,
                                                        user->LogonName, user->PasswordHashHexa);
      // SameHex is evaluated for both windows even after a match, so the time taken does not
      // depend on which window matched.
      proven = SameHex(expected, proof) || proven;
    }
  }
  if (!proven) throw RefusedLogin(state, request, account, "Invalid password (3)");
  // Success is recorded once the proof holds, before the group is read, so a proven password
  // resets the throttle even if session creation then fails.
  state.Logins.Succeeded(account, request.RemoteAddress);

  const auto group = ReadGroup(db, user->GroupId);
  if (!group) throw AuthenticationFailed("Session creation aborted (5)");
  const SessionUser sessionUser{user->Id,      user->LogonName, user->PasswordHashHexa,
                                group->GroupId, group->Rights,   group->TimeoutMinutes};
  // The one-session rule is read from the group's rights as they stand now, not from any earlier
  // session.
  if (sessionUser.Rights.Has(AccessRights::kOneSessionPerUser) && state.Sessions.HasOpenSession(user->Id)) {
    throw AuthenticationFailed("Session already started for this user (4)");
  }

  const auto [session, result] = state.Sessions.Open(sessionUser);
  HttpResponse response;
  std::string& body = response.Body;
  body = "{\"result\":";
  AppendJsonString(body, result);
  body += ",\"logonid\":";
  AppendJsonInteger(body, user->Id);
  body += ",\"logonname\":";
  AppendJsonString(body, user->LogonName);
  body += ",\"logondisplay\":";
  AppendJsonString(body, user->DisplayName);
  body += ",\"logongroup\":";
  AppendJsonInteger(body, user->GroupId);
  body += ",\"timeout\":";
  AppendJsonInteger(body, session.TimeoutMinutes);
  body += ",\"server\":";
  AppendJsonString(body, kServerName);
  body += ",\"version\":";
  AppendJsonString(body, kServerVersion);
  body += '}';
  return response;
}

// How long the attempt waited between its arrival and its check.
std::string HeldMilliseconds(const ServerState& state, const HttpRequest& request) {
  // Uses the throttle's clock for the current time, so ReceivedAt must come from that same clock.
  const auto held = state.Logins.Now() - request.ReceivedAt;
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(held).count());
}

std::optional<uint32_t> SessionIdParameter(const QueryParameters& parameters) {
  // Session takes precedence over SessionHex. A value that is not a whole uint32 gives nothing,
  // and Close then answers 400.
  if (const auto decimal = parameters.Get("Session")) return WholeNumber<uint32_t>(*decimal);
  if (const auto hex = parameters.Get("SessionHex")) return WholeNumber<uint32_t>(*hex, 16);
  return std::nullopt;
}

// Only the session that signed the URL, with its own logon name, is closed.
HttpResponse Close(ServerState& state, std::string_view url, const QueryParameters& parameters,
                   const std::string& userName) {
  const auto session = state.Sessions.Authenticate(url);
  const auto id = SessionIdParameter(parameters);
  // The session must authenticate the signed URL, and both the ID and the user name must be that
  // session's own; any mismatch gives the same 400.
  if (!session || !id || *id != session->Id || userName != session->LogonName) {
    throw HttpError(400, {}, "no such session of this user");
  }
  state.Sessions.Close(session->Id);
  return HttpResponse();
}

}  // namespace

HttpResponse TimestampAnswer() {
  HttpResponse response;
  response.ContentType = "text/plain; charset=UTF-8";
  response.Body = std::to_string(UtcNowTimeLog());
  return response;
}

HttpResponse ServeAuth(Database& db, ServerState& state, const HttpRequest& request, std::string_view url,
                       const QueryParameters& parameters) {
  const auto userName = parameters.Get("UserName");
  if (!userName) throw HttpError(400, {}, "no user name");
  // The mere presence of either session parameter selects the close, even when its value is
  // malformed.
  if (parameters.Has("Session") || parameters.Has("SessionHex")) return Close(state, url, parameters, *userName);
  const auto clientNonce = parameters.Get("ClientNonce");
  const auto proof = parameters.Get("Password");
  // A request missing the proof or client nonce, or with a client nonce shorter than
  // kMinClientNonceLength, falls through to the nonce answer; this is how a client gets its first
  // nonce.
  if (clientNonce && proof && clientNonce->size() >= kMinClientNonceLength) {
    const std::string held = HeldMilliseconds(state, request);
    try {
      HttpResponse response = Login(db, state, request, *userName, *proof, *clientNonce);
      // A deferred answer gets no Login-Held header, because its check has not happened yet; the
      // later check adds the header.
      if (!response.HandleAgainAt) response.Headers.emplace_back("Login-Held", held);
      return response;
    } catch (HttpError& error) {
      // The error is caught by reference, so the added header survives the rethrow.
      error.AddHeader("Login-Held", held);
      throw;
    }
  }
  return NonceAnswer(state);
}
