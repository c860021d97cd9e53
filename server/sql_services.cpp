#include "sql_services.h"

#include <memory>

#include "http_error.h"
#include "mo_write_scope.h"
#include "utf8_text.h"

namespace {

// The answer to a session's statement that failed while it ran: 408 when it ran past the
// session time budget, `failureStatus` otherwise.
HttpError RunFailure(const SqliteError& error, int failureStatus) {
  if ((error.Code() & 0xff) == SQLITE_INTERRUPT) {
    return HttpError(408, "Statement ran past its time budget", "time budget exceeded");
  }
  return HttpError(failureStatus, {}, sqlite3_errstr(error.Code()));
}

// A session's SQL text is held to the rules of record bodies: UTF-8 without NUL.
void RequireStorableText(std::string_view sql) {
  if (sql.find('\0') != std::string_view::npos || !IsValidUtf8(sql)) {
    throw HttpError(400, "The SQL text is no UTF-8 or holds NUL", "SQL text no UTF-8 or with NUL");
  }
}

struct PreparedSql {
  Statement Stmt;
  std::vector<SqlValue> Parameters;
  bool StableResult = false;  // its result depends on the data alone
};

// The single statement of a session's SQL with its inline parameters extracted. Throws
// HttpError `failureStatus` when it cannot be prepared or another statement follows, 405
// when a read was refused.
PreparedSql PrepareSessionSql(Database& db, const Session& session, std::string_view sql, SqlPurpose purpose,
                              int failureStatus, bool ownMOOnly = false) {
  ExtractedSql extracted = ExtractInlineParameters(sql);
  if (extracted.TooMany) {
    throw HttpError(failureStatus, "More than " + std::to_string(kMaxInlineParameters) + " inline parameters",
                    "too many inline parameters");
  }
  PreparedSql prepared{Statement(), std::move(extracted.Parameters), false};
  std::string_view tail;
  try {
    prepared.Stmt = db.PrepareForSession(extracted.Sql, session.Rights, purpose, tail, ownMOOnly);
  } catch (const SqliteError& error) {
    if (db.Authorizer().ReadDenied()) throw HttpError(405, {}, "read right missing");
    throw HttpError(failureStatus, {}, sqlite3_errstr(error.Code()));
  }
  if (!prepared.Stmt) throw HttpError(failureStatus, {}, "no SQL statement");
  if (!db.Authorizer().ReadsModelTable() && !session.Rights.Has(AccessRights::kSelectWithoutTable) &&
      purpose == SqlPurpose::ListQuery) {
    throw HttpError(405, {}, "select without table");
  }
  prepared.StableResult = db.Authorizer().CallsOnlyStableFunctions();
  std::string_view rest;
  try {
    if (db.PrepareForSession(tail, session.Rights, purpose, rest, ownMOOnly)) {
      throw HttpError(failureStatus, {}, "more than one statement");
    }
  } catch (const SqliteError&) {
    throw HttpError(failureStatus, {}, "more than one statement");
  }
  return prepared;
}

}  // namespace

HttpResponse RunListQuery(Database& db, ServerState& state, const Session& session, std::string_view sql) {
  if (IsBlank(sql)) throw HttpError(400, {}, "no SQL");
  RequireStorableText(sql);
  const ResultLayout layout = state.Options.ListLayout;
  std::string key = ListCache::Key(sql, session.Rights, layout);
  const uint64_t epoch = state.Writes.Epoch();
  HttpResponse response;
  // A write that started since the look-up may have committed: the kept answer is then not used.
  if (auto kept = state.Lists.Find(key, epoch); kept && state.Writes.Epoch() == epoch) {
    response.Shared = std::move(kept);
    return response;
  }
  PreparedSql prepared = PrepareSessionSql(db, session, sql, SqlPurpose::ListQuery, 400);
  if (!sqlite3_stmt_readonly(prepared.Stmt.Handle()) || prepared.Stmt.ColumnCount() == 0) {
    throw HttpError(400, {}, "not a read-only query");
  }
  auto body = std::make_shared<SharedBody>();
  AnswerBound bound = AnswerBoundFor(state, session);
  try {
    prepared.Stmt.BindAll(prepared.Parameters);
    body->Text = WriteResultTable(prepared.Stmt, layout, &bound);
  } catch (const SqliteError& error) {
    throw RunFailure(error, 400);
  }
  body->Share = bound.Finish(body->Text);
  if (prepared.StableResult) state.Lists.Store(std::move(key), epoch, body);
  response.Shared = std::move(body);
  return response;
}

HttpResponse ExecuteStatement(Database& db, ServerState& state, const Session& session, std::string_view sql) {
  if (!session.Rights.Has(AccessRights::kRunAnySql)) throw HttpError(400, {}, "no right to run SQL");
  RequireStorableText(sql);
  const size_t first = sql.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || sql[first] == '[' || sql[first] == '{') {
    throw HttpError(403, {}, "no SQL statement");
  }
  state.Writes.Run(db, [&] {
    const bool ownMOOnly = MOWriteScope::Of(db, session).Limited();
    PreparedSql prepared = PrepareSessionSql(db, session, sql, SqlPurpose::Execute, 403, ownMOOnly);
    try {
      prepared.Stmt.BindAll(prepared.Parameters);
      while (prepared.Stmt.Step()) {
      }
    } catch (const SqliteError& error) {
      throw RunFailure(error, 403);
    }
  });
  return HttpResponse();
}
