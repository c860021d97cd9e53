/*
 * Wraps one SQLite connection. Database opens and configures it, Statement owns a prepared handle
 * and can only be moved, and CachedStatement lends out a cached Statement that KeepStatement takes
 * back reset. Exec, Prepare, PrepareCached and Rollback each call ForServer first, which puts the
 * authorizer in server mode and lifts the deadline. PrepareForSession sets the session's rights
 * and a deadline that Progress checks while the statement runs. Those rights and that deadline
 * therefore last until the next server call on the same connection.
 */
#include "database.h"

#include "collations.h"

namespace {

// A lock held by another connection is waited on for up to 30 s before SQLITE_BUSY is raised.
constexpr int kBusyTimeoutMs = 30'000;
// Server statements kept prepared per connection.
constexpr size_t kCachedStatements = 64;
// Virtual machine steps between two looks at the clock while a session's statement runs.
constexpr int kProgressSteps = 1'000;
// The write-ahead log is cut back to this size when it starts again after a checkpoint, however
// large a transaction, committed or undone, made it.
constexpr const char* kLogSizeLimit = "PRAGMA journal_size_limit=16777216";

}  // namespace

SqliteError::SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

// The source is left null, so its destructor finalizes nothing.
Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement already held is finalized before the other's is taken; finalizing a null
    // handle does nothing.
    sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Check(int rc) const {
  if (rc != SQLITE_OK) throw SqliteError(rc, sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

// SQLITE_TRANSIENT makes SQLite copy a text or BLOB, so the caller may change or free it right
// after.
void Statement::Bind(int index, const SqlValue& value) { BindValue(index, value, SQLITE_TRANSIENT); }

void Statement::BindUncopied(int index, const SqlValue& value) { BindValue(index, value, SQLITE_STATIC); }

void Statement::BindValue(int index, const SqlValue& value, sqlite3_destructor_type keep) {
  switch (value.Type) {
    case SqlValue::Kind::Null: Check(sqlite3_bind_null(stmt_, index)); break;
    case SqlValue::Kind::Integer: Check(sqlite3_bind_int64(stmt_, index, value.Integer)); break;
    case SqlValue::Kind::Real: Check(sqlite3_bind_double(stmt_, index, value.Real)); break;
    case SqlValue::Kind::Text:
      Check(sqlite3_bind_text64(stmt_, index, value.Bytes.data(), value.Bytes.size(), keep, SQLITE_UTF8));
      break;
    case SqlValue::Kind::Blob:
      Check(sqlite3_bind_blob64(stmt_, index, value.Bytes.data(), value.Bytes.size(), keep));
      break;
  }
}

void Statement::Bind(int index, int64_t value) { Check(sqlite3_bind_int64(stmt_, index, value)); }

void Statement::Bind(int index, std::string_view text) {
  Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::BindAll(const std::vector<SqlValue>& values) {
  const int count = sqlite3_bind_parameter_count(stmt_);
  // A count mismatch throws before anything is bound.
  if (count != static_cast<int>(values.size())) {
    throw SqliteError(SQLITE_RANGE, "the statement has " + std::to_string(count) + " placeholders for " +
                                        std::to_string(values.size()) + " values");
  }
  for (int i = 1; i <= count; ++i) {
    // A numbered "?NNN" placeholder or a named placeholder has a name and is refused; only a bare
    // "?" has none.
    if (sqlite3_bind_parameter_name(stmt_, i) != nullptr) {
      throw SqliteError(SQLITE_RANGE, "only nameless placeholders are accepted");
    }
    Bind(i, values[static_cast<size_t>(i - 1)]);
  }
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Every other code throws, SQLITE_BUSY and the SQLITE_INTERRUPT caused by Progress included.
  throw SqliteError(rc, sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

void Statement::Reset() {
  // The result of reset is ignored because it repeats the last step's error, which Step has
  // already thrown.
  sqlite3_reset(stmt_);
  // Clearing the bindings means a statement reused from the cache carries neither old values nor
  // pointers bound by BindUncopied.
  sqlite3_clear_bindings(stmt_);
}

std::string_view Statement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // A NULL column gives an empty view. The view stays valid only until the next Step or Reset.
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

Database::Database(const std::string& path) : authorizer_(std::make_unique<SqlAuthorizer>()) {
  // No memory statistics: they take a global lock at every allocation of every connection. Only
  // possible before SQLite's first use; later calls change nothing.
  [[maybe_unused]] static const int memoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // Open can fail and still hand back a handle carrying the error message; that handle must be
    // closed too.
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(rc, message);
  }
  try {
    // With extended result codes on, SqliteError::Code carries the extended code and not only the
    // primary one.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, kMaxInlineParameters);
    // Text constants in double quotes ("Д") are how the client's SQL writes them.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Throws std::runtime_error, which the handler below turns into closing the connection.
    RegisterCollations(db_);
    // WAL with a sync of the log at every commit: an acknowledged write survives a crash of
    // the process and of the machine.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec(kLogSizeLimit);
    Exec("PRAGMA foreign_keys=OFF");
    sqlite3_set_authorizer(db_, SqlAuthorizer::Callback, authorizer_.get());
    sqlite3_progress_handler(db_, kProgressSteps, Progress, this);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the handle is closed here.
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() {
  // The cache is cleared first so that every cached statement is finalized; sqlite3_close refuses
  // to close while statements remain.
  cache_.clear();
  sqlite3_close(db_);
}

CachedStatement::~CachedStatement() { db_.KeepStatement(std::move(sql_), std::move(statement_)); }

CachedStatement Database::PrepareCached(std::string sql) {
  ForServer();
  // A cached statement is taken out of the cache while it is lent, so two CachedStatements with
  // the same text never share a handle; the second one is freshly prepared.
  if (auto kept = cache_.find(sql); kept != cache_.end()) {
    Statement statement = std::move(kept->second);
    cache_.erase(kept);
    return CachedStatement(*this, std::move(sql), std::move(statement));
  }
  Statement statement = Prepare(sql);
  return CachedStatement(*this, std::move(sql), std::move(statement));
}

void Database::KeepStatement(std::string sql, Statement statement) {
  if (!statement) return;
  // A reset statement holds no read transaction open.
  statement.Reset();
  // When the cache is full, or this text is already cached, the statement is not stored and its
  // destructor finalizes it.
  if (cache_.size() < kCachedStatements) cache_.emplace(std::move(sql), std::move(statement));
}

int Database::Progress(void* self) {
  const auto* db = static_cast<const Database*>(self);
  // A nonzero return makes SQLite stop the statement with SQLITE_INTERRUPT. The max value means
  // there is no deadline.
  return db->sessionDeadline_ != Clock::time_point::max() && Clock::now() > db->sessionDeadline_ ? 1 : 0;
}

void Database::ForServer() {
  authorizer_->ForServer();
  sessionDeadline_ = Clock::time_point::max();
}

void Database::Exec(const char* sql) {
  ForServer();
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw SqliteError(rc, message);
  }
}

void Database::Rollback() noexcept {
  ForServer();
  // Runs only while a transaction is open. The result is ignored so the method stays noexcept.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Statement Database::Prepare(std::string_view sql) {
  ForServer();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) throw SqliteError(rc, sqlite3_errmsg(db_));
  return Statement(stmt);
}

Statement Database::PrepareForSession(std::string_view sql, const AccessRights& rights, SqlPurpose purpose,
                                      std::string_view& tail, bool ownMOOnly) {
  authorizer_->ForSession(rights, purpose, ownMOOnly);
  // The deadline counts from the prepare, not from the first step.
  sessionDeadline_ = Clock::now() + sessionBudget_;
  sqlite3_stmt* stmt = nullptr;
  const char* rest = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &rest);
  if (rc != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db_);
    // Server mode comes back before the throw, so a failed prepare leaves no session rights in
    // force.
    ForServer();
    throw SqliteError(rc, message);
  }
  // The rights stay in force while the statement runs, in case SQLite prepares it again.
  tail = sql.substr(static_cast<size_t>(rest - sql.data()));
  return Statement(stmt);
}
