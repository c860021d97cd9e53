#include "batch_service.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "account_group.h"
#include "client_json.h"
#include "http_error.h"
#include "json_text.h"
#include "model_tables.h"
#include "mo_write_scope.h"
#include "record_store.h"

namespace {

constexpr int kOptionInsertOrIgnore = 1;
constexpr int kOptionInsertOrReplace = 2;
constexpr int kOptionStopOnFailure = 32;

enum class Verb { Post, Put, Delete, Simple };

struct Command {
  Verb Action = Verb::Post;
  int TableIndex = 0;
  int64_t Id = 0;
  RecordFields Fields;
};

struct Batch {
  explicit Batch(ByteBudget& budget) : Memory(budget) {}

  int RowsPerTransaction = 0;
  int Options = 0;
  std::string TableName;  // for the error message
  std::vector<Command> Commands;
  JsonMemory Memory;  // of the document while it is read, then of the commands and their results
};

// A malformed batch (500, as the protocol has it) or, with status 400, a client error the
// protocol does not name: a row with an unknown column, JSON nested too deep, a NUL byte or text
// after the batch.
class BatchFailure : public std::runtime_error {
 public:
  explicit BatchFailure(const std::string& reason, int status = 500) : std::runtime_error(reason), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

std::string_view Text(const ClientValue& value) { return {value.GetString(), value.GetStringLength()}; }

int TableOf(std::string_view name) {
  const int index = ModelTableIndex(name);
  if (index == 0) throw BatchFailure("unknown table " + std::string(name));
  return index;
}

Command ReadCommand(const ClientValue& verbValue, const ClientValue& value, int defaultTable,
                    bool tableBound) {
  if (!verbValue.IsString()) throw BatchFailure("a command is no text");
  std::string_view verb = Text(verbValue);
  Command command;
  command.TableIndex = defaultTable;
  if (const size_t at = verb.find('@'); at != std::string_view::npos) {
    if (tableBound) throw BatchFailure("a table-bound batch names a table in a command");
    command.TableIndex = TableOf(verb.substr(at + 1));
    verb = verb.substr(0, at);
  }
  if (command.TableIndex == 0) throw BatchFailure("a command names no table");
  const TableDef& table = ServerTable(command.TableIndex);
  if ((verb == "POST" || verb == "PUT") && !value.IsObject()) throw BatchFailure("a record is no JSON object");
  if (verb == "POST") {
    command.Action = Verb::Post;
    command.Fields = ReadRecordFields(value, table);
  } else if (verb == "PUT") {
    command.Action = Verb::Put;
    command.Fields = ReadRecordFields(value, table);
    if (!command.Fields.ForcedId) throw BatchFailure("PUT without RowID");
    command.Id = *command.Fields.ForcedId;
  } else if (verb == "DELETE") {
    command.Action = Verb::Delete;
    if (!value.IsInt64()) throw BatchFailure("DELETE without an ID");
    command.Id = value.GetInt64();
  } else if (verb == "SIMPLE") {
    command.Action = Verb::Simple;
    const auto simpleCount = std::count_if(table.Columns.begin(), table.Columns.end(),
                                           [](const ColumnDef& column) { return IsSimpleColumn(column.Type); });
    if (!value.IsArray() || value.Size() != static_cast<size_t>(simpleCount)) {
      throw BatchFailure("SIMPLE needs every simple field");
    }
    rapidjson::SizeType next = 0;
    for (const ColumnDef& column : table.Columns) {
      if (IsSimpleColumn(column.Type)) command.Fields.Values.emplace_back(&column, JsonToSqlValue(value[next++]));
    }
  } else {
    throw BatchFailure("unknown command " + std::string(verb));
  }
  return command;
}

void ReadBatch(std::string_view body, const Route& route, Batch& batch) {
  ClientDocument json(batch.Memory);
  if (const JsonVerdict verdict = ReadClientJson(body, json); verdict != JsonVerdict::Parsed) {
    throw BatchFailure(JsonVerdictText(verdict), verdict == JsonVerdict::Malformed ? 500 : 400);
  }
  const ClientValue& document = json.Root();
  const ClientValue* items = &document;
  int defaultTable = route.TableIndex;
  const bool tableBound = document.IsObject();
  if (tableBound) {
    if (document.MemberCount() != 1) throw BatchFailure("a table-bound batch holds one table");
    const auto& member = *document.MemberBegin();
    defaultTable = TableOf(Text(member.name));
    if (route.TableIndex != 0 && route.TableIndex != defaultTable) throw BatchFailure("the batch names another table");
    batch.TableName = Text(member.name);
    items = &member.value;
  }
  if (!items->IsArray()) throw BatchFailure("the batch is no array");
  const auto& array = items->GetArray();
  rapidjson::SizeType i = 0;
  auto header = [&](std::string_view name, int& value) {
    if (i + 1 < array.Size() && array[i].IsString() && Text(array[i]) == name) {
      if (!array[i + 1].IsInt()) throw BatchFailure(std::string(name) + " is no integer");
      value = array[i + 1].GetInt();
      i += 2;
    }
  };
  header("automaticTransactionPerRow", batch.RowsPerTransaction);
  header("options", batch.Options);
  const size_t count = (array.Size() - i + 1) / 2;
  batch.Memory.Take(count * (sizeof(Command) + sizeof(int64_t)));
  batch.Commands.reserve(count);
  for (; i < array.Size(); i += 2) {
    if (i + 1 >= array.Size()) throw BatchFailure("a command without its value");
    Command command = ReadCommand(array[i], array[i + 1], defaultTable, tableBound);
    batch.Memory.Take(HeldBytes(command.Fields));
    batch.Commands.push_back(std::move(command));
  }
}

TableRight RightOf(Verb verb) {
  switch (verb) {
    case Verb::Post:
    case Verb::Simple: return TableRight::Create;
    case Verb::Put: return TableRight::Update;
    case Verb::Delete: return TableRight::Delete;
  }
  return TableRight::Create;
}

HttpError BatchError(const Batch& batch, const std::string& reason, int status = 500) {
  std::string object = "{\"msg\":";
  AppendJsonString(object, "did break " + batch.TableName + " BATCH process");
  object += ",\"EORMBatchException\":{\"ClassName\":\"EORMBatchException\",\"Message\":";
  AppendJsonString(object, reason);
  object += "}}";
  return HttpError::WithObject(status, object, reason);
}

// One command's entry of the answer; SqliteError when the row failed.
int64_t Execute(Database& db, const Batch& batch, const Command& command) {
  const InsertMode mode = (batch.Options & kOptionInsertOrReplace) ? InsertMode::OrReplace
                          : (batch.Options & kOptionInsertOrIgnore) ? InsertMode::OrIgnore
                                                                    : InsertMode::Plain;
  switch (command.Action) {
    case Verb::Post:
    case Verb::Simple: return InsertRecord(db, command.TableIndex, command.Fields, mode);
    case Verb::Put: UpdateRecord(db, command.TableIndex, command.Id, command.Fields); return 200;
    case Verb::Delete: DeleteRecord(db, command.TableIndex, command.Id); return 200;
  }
  return 0;
}

bool IsAdd(Verb verb) { return verb == Verb::Post || verb == Verb::Simple; }

// Rows only ever enter the scope (adds and changes must keep the account's MO), so checking
// every command against the rows as they stand before the batch decides for the whole batch;
// a later step, after other writes, checks its own commands again.
bool InScope(Database& db, const MOWriteScope& scope, const Command& command) {
  switch (command.Action) {
    case Verb::Post:
    case Verb::Simple: return scope.AllowsAdd(db, command.TableIndex, command.Fields);
    case Verb::Put: return scope.AllowsUpdate(db, command.TableIndex, command.Id, command.Fields);
    case Verb::Delete: return scope.AllowsDelete(db, command.TableIndex, command.Id);
  }
  return false;
}

// The commands [first, end) of the batch, which one step writes in one transaction.
struct Step {
  size_t First = 0;
  size_t End = 0;
};

void RequireScope(Database& db, const Session& session, const Batch& batch, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) {
    const Command& command = batch.Commands[i];
    if (IsAdd(command.Action) && !MayForceId(db, session, command.TableIndex, command.Fields)) {
      throw BatchError(batch, "a forced ID beyond the highest ID of " + std::string(ServerTable(command.TableIndex).Name),
                       403);
    }
  }
  const MOWriteScope scope = MOWriteScope::Of(db, session);
  if (!scope.Limited()) return;
  for (size_t i = first; i < end; ++i) {
    const Command& command = batch.Commands[i];
    if (!InScope(db, scope, command)) {
      throw BatchError(batch, "row of another MO in " + std::string(ServerTable(command.TableIndex).Name));
    }
  }
}

void RequireRights(const Session& session, const Batch& batch, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) {
    const Command& command = batch.Commands[i];
    if (!session.Rights.Allows(RightOf(command.Action), command.TableIndex)) {
      throw BatchError(batch, "no right on " + std::string(ServerTable(command.TableIndex).Name));
    }
  }
}

// Refuses the commands [first, end) unless the session's account, with its group and MO as the
// database holds them now, may write them. Call under the write lock.
void RequireAccountMayWrite(Database& db, const Session& session, const Batch& batch, size_t first, size_t end) {
  const auto group = ReadAccountGroup(db, session.UserId);
  if (!group) throw BatchError(batch, "the account or its group is gone", 403);
  Session now = session;
  now.GroupId = group->GroupId;
  now.Rights = group->Rights;
  RequireRights(now, batch, first, end);
  RequireScope(db, now, batch, first, end);
}

// A step after the first that the account may no longer write ends the batch; the steps before
// stay written.
HttpError StepRefused(const Batch& batch, size_t written, const HttpError& refusal) {
  return HttpError(403,
                   "The batch was stopped after " + std::to_string(written) + " of its " +
                       std::to_string(batch.Commands.size()) +
                       " rows, which were written: its account may no longer write the rest (" + refusal.LogDetail() +
                       ")",
                   "batch step refused: " + refusal.LogDetail());
}

HttpError PastTimeLimit(std::chrono::milliseconds limit, bool stepped) {
  const std::string seconds = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
  return HttpError(408,
                   "The batch held the write lock longer than " + seconds + " s and was stopped: " +
                       (stepped ? "the rows of its last step were undone; send fewer rows per step"
                                : "nothing of it was written; send it in steps (automaticTransactionPerRow)"),
                   "batch past the write time limit");
}

// Writes one step while the lock is held; the step is undone when it fails or passes `limit`,
// except that a batch without steps keeps the rows before a failed row that stops it.
void WriteStep(Database& db, const Batch& batch, const Step& step, std::chrono::milliseconds limit,
               const std::function<std::chrono::steady_clock::time_point()>& now, std::vector<int64_t>& results) {
  const auto deadline = now() + limit;
  const bool stepped = batch.RowsPerTransaction > 0;
  db.Exec("BEGIN IMMEDIATE");
  try {
    for (size_t i = step.First; i < step.End; ++i) {
      if (now() > deadline) throw PastTimeLimit(limit, stepped);
      const Command& command = batch.Commands[i];
      try {
        results.push_back(Execute(db, batch, command));
      } catch (const SqliteError& error) {
        if (!(batch.Options & kOptionStopOnFailure)) {
          results.push_back(IsAdd(command.Action) ? 0 : 304);
          continue;
        }
        if (!stepped) db.Exec("COMMIT");
        throw BatchError(batch, sqlite3_errstr(error.Code()));
      }
    }
    db.Exec("COMMIT");
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace

HttpResponse RunBatch(Database& db, ServerState& state, const Session& session, const HttpRequest& request,
                      const Route& route) {
  if (request.Method != "PUT" && request.Method != "POST") throw HttpError(400, "PUT/POST only");
  Batch batch(state.JsonBodies);
  batch.TableName = route.TableName;
  try {
    ReadBatch(request.Body, route, batch);
  } catch (const BatchFailure& failure) {
    throw BatchError(batch, failure.what(), failure.Status());
  } catch (const HttpError& error) {
    throw BatchError(batch, error.LogDetail(), error.Status());
  }
  RequireRights(session, batch, 0, batch.Commands.size());

  // Each step holds the write lock no longer than the time limit of SQL statements; the lock
  // is free for other writes between steps.
  std::vector<int64_t> results;
  results.reserve(batch.Commands.size());  // counted with the commands
  const std::chrono::milliseconds limit = state.Options.SqlTimeLimit();
  const size_t stepRows = batch.RowsPerTransaction > 0 ? static_cast<size_t>(batch.RowsPerTransaction)
                                                       : std::max<size_t>(batch.Commands.size(), 1);
  WriteGate::Steps steps(state.Writes);
  for (Step step; step.First < batch.Commands.size(); step.First = step.End) {
    step.End = std::min(step.First + stepRows, batch.Commands.size());
    // Each step waits for the lock as long as a single write would.
    const bool written = steps.Run(std::chrono::steady_clock::now() + 2 * limit, [&] {
      // The account's group and MO may have changed while the batch waited or wrote.
      try {
        RequireAccountMayWrite(db, session, batch, step.First, step.First == 0 ? batch.Commands.size() : step.End);
      } catch (const HttpError& refusal) {
        if (step.First == 0) throw;
        throw StepRefused(batch, step.First, refusal);
      }
      WriteStep(db, batch, step, limit, state.StepClock, results);
    });
    if (!written) {
      throw HttpError(503,
                      "The batch was stopped after " + std::to_string(step.First) + " of its " +
                          std::to_string(batch.Commands.size()) + " rows, which were written: the server is stopping "
                          "or busy; send the rest again",
                      "batch step without the write lock");
    }
  }

  HttpResponse response;
  const bool allOk = std::all_of(results.begin(), results.end(), [](int64_t result) { return result == 200; });
  if (allOk) {
    response.Body = "[\"OK\"]";
    return response;
  }
  response.Body += '[';
  for (size_t i = 0; i < results.size(); ++i) {
    if (i > 0) response.Body += ',';
    AppendJsonInteger(response.Body, results[i]);
  }
  response.Body += ']';
  return response;
}
