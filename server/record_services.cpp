/*
 * Serves record URLs. ServeRecord chooses a handler by route kind and HTTP method, and each
 * handler checks the session's right on the table first. A write parses its body before taking the
 * lock; then the MO scope check and the statement run together in one RunWrite, so the scope is
 * read under the same write lock as the change. A read answers through an AnswerBound, so its body
 * counts against the session's answer budget.
 */
#include "record_services.h"

#include <memory>
#include <utility>

#include "http_error.h"
#include "model_tables.h"
#include "mo_write_scope.h"
#include "record_store.h"

namespace {

void Require(const Session& session, TableRight right, int tableIndex) {
  if (session.Rights.Allows(right, tableIndex)) return;
  // A missing read right is answered 405, a missing write right 403.
  if (right == TableRight::Read) throw HttpError(405, {}, "read right missing");
  throw HttpError(403, {}, "write right missing");
}

void RequireInScope(bool allowed) {
  if (!allowed) throw HttpError(403, {}, "row of another MO");
}

HttpError ForcedIdRefused() {
  // The first text is shown to the client and the second is logged.
  return HttpError(403, "A forced ID beyond the table's highest ID", "forced ID beyond the numbering");
}

HttpResponse Empty() { return HttpResponse(); }

// Runs `work` as one write; a database refusal is answered 400 with SQLite's reason.
template <typename Work>
void RunWrite(Database& db, ServerState& state, Work&& work) {
  try {
    // Only SqliteError is turned into a 400 here; HttpError from the scope checks and every other
    // exception pass through unchanged.
    state.Writes.Run(db, std::forward<Work>(work));
  } catch (const SqliteError& error) {
    throw HttpError(400, {}, sqlite3_errstr(error.Code()));
  }
}

HttpResponse Add(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                 const Route& route) {
  Require(session, TableRight::Create, route.TableIndex);
  // Parsing is done before the write, so the lock is not held while JSON is read; the body's
  // memory is drawn from state.JsonBodies.
  const RecordFields fields = ParseRecordFields(request.Body, ServerTable(route.TableIndex), state.JsonBodies);
  int64_t id = 0;
  RunWrite(db, state, [&] {
    // The scope is built inside the write, so the account's MOs are read as they stand once
    // earlier writes are done.
    RequireInScope(MOWriteScope::Of(db, session).AllowsAdd(db, route.TableIndex, fields));
    // The scope check runs before the forced-ID check, so a row of another MO is refused as such.
    if (!MayForceId(db, session, route.TableIndex, fields)) throw ForcedIdRefused();
    id = InsertRecord(db, route.TableIndex, fields);
  });
  HttpResponse response;
  response.Status = 201;
  // The Location is relative: the table name from the URL, a slash and the new ID.
  response.Headers.emplace_back("Location", route.TableName + "/" + std::to_string(id));
  return response;
}

// An answer whose body holds its share of the answers' budget while it is sent.
HttpResponse BudgetedAnswer(std::string body, AnswerBound& bound) {
  auto shared = std::make_shared<SharedBody>();
  shared->Text = std::move(body);
  // The budget share is kept in the same shared object as the text it covers.
  shared->Share = bound.Finish(shared->Text);
  HttpResponse response;
  response.Shared = std::move(shared);
  return response;
}

HttpResponse Get(Database& db, ServerState& state, const Session& session, const Route& route) {
  Require(session, TableRight::Read, route.TableIndex);
  AnswerBound bound = AnswerBoundFor(state, session);
  auto json = RecordJson(db, route.TableIndex, route.Id, bound);
  // A missing record is answered 404.
  if (!json) throw HttpError(404);
  return BudgetedAnswer(std::move(*json), bound);
}

HttpResponse Update(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                    const Route& route) {
  Require(session, TableRight::Update, route.TableIndex);
  // A blank body changes nothing and is answered without parsing, but only after the right check.
  if (IsBlank(request.Body)) return Empty();
  const RecordFields fields = ParseRecordFields(request.Body, ServerTable(route.TableIndex), state.JsonBodies);
  RunWrite(db, state, [&] {
    RequireInScope(MOWriteScope::Of(db, session).AllowsUpdate(db, route.TableIndex, route.Id, fields));
    UpdateRecord(db, route.TableIndex, route.Id, fields);
  });
  return Empty();
}

HttpResponse Delete(Database& db, ServerState& state, const Session& session, const Route& route) {
  Require(session, TableRight::Delete, route.TableIndex);
  RunWrite(db, state, [&] {
    RequireInScope(MOWriteScope::Of(db, session).AllowsDelete(db, route.TableIndex, route.Id));
    DeleteRecord(db, route.TableIndex, route.Id);
  });
  return Empty();
}

const ColumnDef& BlobColumn(const Route& route) {
  const TableDef& table = ServerTable(route.TableIndex);
  const int index = table.FieldIndex(route.Name);
  // Only a column of BLOB type may be read or written through a field URL; any other name is
  // refused with 400.
  if (index < 0 || table.Columns[static_cast<size_t>(index)].Type != ColumnType::Blob) {
    throw HttpError(400, {}, "no such BLOB field");
  }
  return table.Columns[static_cast<size_t>(index)];
}

HttpResponse GetBlob(Database& db, ServerState& state, const Session& session, const Route& route) {
  Require(session, TableRight::Read, route.TableIndex);
  const ColumnDef& column = BlobColumn(route);
  // Both names in the SQL come from the table definition, not from the URL text.
  Statement statement = db.Prepare("SELECT " + std::string(column.Name) + " FROM " +
                                   std::string(ServerTable(route.TableIndex).Name) + " WHERE RowID=?");
  statement.Bind(1, route.Id);
  if (!statement.Step()) throw HttpError(404);
  // The pointer is taken before the size, so the size is that of the same BLOB; a NULL cell gives
  // a null pointer and size 0.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement.Handle(), 0));
  const auto size = static_cast<size_t>(sqlite3_column_bytes(statement.Handle(), 0));
  AnswerBound bound = AnswerBoundFor(state, session);
  std::string body;
  bound.MakeRoom(body, size);
  // The guard keeps a null pointer from a NULL or empty cell out of append; such a cell gives an
  // empty body.
  if (size > 0) body.append(data, size);
  HttpResponse response = BudgetedAnswer(std::move(body), bound);
  response.ContentType = "application/octet-stream";
  return response;
}

HttpResponse PutBlob(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                     const Route& route) {
  Require(session, TableRight::Update, route.TableIndex);
  const ColumnDef& column = BlobColumn(route);
  RecordFields fields;
  // The raw request body is stored as the BLOB. The fields hold no MO, so the scope check rests on
  // the MO of the stored row alone.
  fields.Values.emplace_back(&column, SqlValue::MakeBlob(request.Body));
  RunWrite(db, state, [&] {
    RequireInScope(MOWriteScope::Of(db, session).AllowsUpdate(db, route.TableIndex, route.Id, fields));
    UpdateRecord(db, route.TableIndex, route.Id, fields);
  });
  return Empty();
}

}  // namespace

HttpResponse ServeRecord(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                         const Route& route) {
  const std::string& method = request.Method;
  switch (route.Type) {
    case Route::Kind::Table:
      if (method == "POST") return Add(db, state, session, request, route);
      break;
    case Route::Kind::Record:
      if (method == "GET") return Get(db, state, session, route);
      if (method == "PUT") return Update(db, state, session, request, route);
      if (method == "DELETE") return Delete(db, state, session, route);
      // POST on a record URL adds a new record; Add does not use the ID in the URL.
      if (method == "POST") return Add(db, state, session, request, route);
      break;
    case Route::Kind::RecordField:
      // The name only matters to GET and PUT; DELETE removes the record, POST adds one.
      if (method == "GET") return GetBlob(db, state, session, route);
      if (method == "PUT") return PutBlob(db, state, session, request, route);
      if (method == "DELETE") return Delete(db, state, session, route);
      if (method == "POST") return Add(db, state, session, request, route);
      break;
    default:
      break;
  }
  // Any pairing of route kind and method not handled above ends here.
  throw HttpError(400, {}, "unsupported method for this URL");
}
