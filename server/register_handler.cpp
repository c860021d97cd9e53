/*
 * Handles each register request. Handle never throws: it turns any failure into a 500. Answer runs
 * Dispatch, maps each kind of exception to an HTTP status, adds the write lock's internal state as
 * a header and logs the request. Dispatch serves the timestamp and auth services without a
 * session. For every other route it authenticates or resumes the session, reloads its group,
 * rights and timeout from the database, and then hands the request to the SQL, record, batch or
 * cache-flush service. proven_ keeps the session ID, so a request put off for the write lock is
 * resumed with its signature already judged.
 */
#include "register_handler.h"

#include <chrono>
#include <new>

#include "account_group.h"
#include "allocator_settings.h"
#include "auth_service.h"
#include "batch_service.h"
#include "http_error.h"
#include "query_parameters.h"
#include "record_services.h"
#include "records/record_schema.h"
#include "request_log.h"
#include "route.h"
#include "sql_services.h"

namespace {

HttpResponse ServeSql(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                      const Route& route) {
  if (request.Method == "GET") {
    // A GET with a body takes the body as the SQL; the URL's sql parameter is read only for
    // sessions with the kSqlInUrl right.
    if (!request.Body.empty()) return RunListQuery(db, state, session, request.Body);
    if (session.Rights.Has(AccessRights::kSqlInUrl)) {
      if (const auto sql = QueryParameters(route.Query).Get("sql")) {
        return RunListQuery(db, state, session, *sql);
      }
    }
    throw HttpError(400, {}, "no SQL");
  }
  if (request.Method == "POST") return ExecuteStatement(db, state, session, request.Body);
  throw HttpError(400, {}, "unsupported method for SQL");
}

HttpResponse CacheFlush(const HttpRequest& request, const Route& route) {
  HttpResponse response;
  // Only a POST to _ping_ gets a body; every other cache-flush call gets an empty answer.
  if (request.Method == "POST" && route.ServicePath == "_ping_") response.Body = "{\"count\":0}";
  return response;
}

}  // namespace

RegisterHandler::RegisterHandler(ServerState& state) : state_(state), db_(state.Options.DatabasePath) {
  // The SQL time budget is set once, when the handler opens its database.
  db_.SetSessionTimeBudget(state.Options.SqlTimeLimit());
}

HttpResponse RegisterHandler::Handle(const HttpRequest& request) noexcept {
  try {
    return Answer(request);
  } catch (...) {
    // Anything that escapes Answer, including failures while building an error answer or logging,
    // becomes a bare 500.
    return ErrorAnswer(HttpError(500));
  }
}

HttpResponse RegisterHandler::Answer(const HttpRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  HttpResponse response;
  std::string detail;
  // Cleared so that a deferred answer only carries a session this request proved.
  proven_.reset();
  try {
    response = Dispatch(request);
  } catch (const WriteLockBusy&) {
    // Tried again when the lock is let go, without holding a worker meanwhile, for twice the
    // time limit of SQL, the longest another write holds the lock; its signature stays judged.
    const auto deadline = request.ReceivedAt + 2 * state_.Options.SqlTimeLimit();
    if (std::chrono::steady_clock::now() < deadline) {
      response.AwaitsWake = true;
      response.HandleAgainAt = deadline;
      response.Proven = proven_;
      return response;
    }
    response = ErrorAnswer(HttpError(408, "The register is busy with other writes; try again later"));
    detail = "write lock not free in time";
  } catch (const HttpError& error) {
    response = ErrorAnswer(error);
    detail = error.LogDetail();
  } catch (const SqliteError& error) {
    // Extended result codes are reduced to their primary code, so any variant of SQLITE_BUSY or
    // SQLITE_LOCKED gives 408.
    const int code = error.Code() & 0xff;
    response = ErrorAnswer(HttpError(code == SQLITE_BUSY || code == SQLITE_LOCKED ? 408 : 400));
    detail = sqlite3_errstr(error.Code());
  } catch (const std::bad_alloc&) {
    response = ErrorAnswer(HttpError(503, "The server has no memory left for this request; try again later"));
    detail = "out of memory";
  } catch (const std::exception& error) {
    response = ErrorAnswer(HttpError(500));
    detail = error.what();
  } catch (...) {
    response = ErrorAnswer(HttpError(500));
    detail = "unknown failure";
  }
  // The header is added to every answer, error answers included, whenever the internal state is
  // not 0.
  if (const uint32_t internalState = state_.Writes.InternalState(); internalState != 0) {
    response.Headers.emplace_back("Server-InternalState", std::to_string(internalState));
  }
  // A deferred answer is neither logged nor used to free memory; that happens when the request is
  // finally answered.
  if (response.HandleAgainAt || response.AwaitsWake) return response;
  // What reading a large body took is free again by now.
  if (request.Body.size() >= kLargeRequestBytes) ReturnFreedMemory();
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  LogRequest(request.Method, request.Target, response.Status, elapsed.count(), detail);
  return response;
}

HttpResponse RegisterHandler::Dispatch(const HttpRequest& request) {
  if (!request.Target.starts_with('/')) throw HttpError(400, {}, "the target is no path");
  const std::string_view url = std::string_view(request.Target).substr(1);
  std::optional<Route> route;
  std::optional<HttpError> routeError;
  // A route error is held until the session has been checked, so an unsigned request gets the
  // signature error first.
  try {
    route = ParseRoute(url);
  } catch (const HttpError& error) {
    routeError = error;
  }
  // ParseRoute gives nothing and throws nothing only for a URL outside the register's root.
  if (!route && !routeError) throw HttpError(404, {}, "wrong root");

  if (route && route->Service == Route::ServiceName::Timestamp && route->Type == Route::Kind::Service &&
      route->TableIndex == 0) {
    if (EqualsIgnoringAsciiCase(route->ServicePath, "info")) throw HttpError(400, {}, "no information call");
    return TimestampAnswer();
  }
  if (route && route->Service == Route::ServiceName::Auth && route->Type == Route::Kind::Service &&
      route->TableIndex == 0) {
    return ServeAuth(db_, state_, request, url, QueryParameters(route->Query));
  }

  // A request that is handled again carries the session it proved before; any other request is
  // authenticated from its URL.
  auto session = request.Proven ? state_.Sessions.Resume(*request.Proven) : state_.Sessions.Authenticate(url);
  if (!session) throw InvalidSignature();
  proven_ = session->Id;
  // The session acts with its account's rights and idle timeout as they are now; a removed
  // account's sessions end.
  const auto group = ReadAccountGroup(db_, session->UserId);
  // An account that no longer exists has its session closed, and the request is refused as
  // unsigned.
  if (!group) {
    state_.Sessions.Close(session->Id);
    throw InvalidSignature();
  }
  session->GroupId = group->GroupId;
  session->Rights = group->Rights;
  // The timeout is only written back when it differs from the session's present one.
  if (group->TimeoutMinutes != session->TimeoutMinutes) state_.Sessions.SetTimeout(session->Id, group->TimeoutMinutes);
  if (routeError) throw *routeError;

  // route is set here: without a route, Dispatch has already thrown, either at the root check or
  // with the held route error.
  switch (route->Type) {
    case Route::Kind::Sql: return ServeSql(db_, state_, *session, request, *route);
    case Route::Kind::Table:
    case Route::Kind::Record:
    case Route::Kind::RecordField: return ServeRecord(db_, state_, *session, request, *route);
    case Route::Kind::Service:
      if (route->Service == Route::ServiceName::CacheFlush) return CacheFlush(request, *route);
      if (route->Service == Route::ServiceName::Batch) return RunBatch(db_, state_, *session, request, *route);
      break;
  }
  throw HttpError(400, {}, "no such service");
}
