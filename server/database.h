#pragma once
// One SQLite connection to the register's file, with the register's collations, WAL and
// full synchronous commits, and an authorizer that sessions' SQL passes through.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inline_parameters.h"
#include "sql_authorizer.h"

// SQLite's length limit on one text, BLOB or row, lowered from its 1 GB: room for a value as
// large as a whole request body, so that one value of a statement holds no more than that.
inline constexpr int kMaxValueBytes = 65 << 20;

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message);
  int Code() const { return code_; }

 private:
  int code_;
};

class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* Handle() const { return stmt_; }

  // 1-based index.
  void Bind(int index, const SqlValue& value);
  // Binds without copying a text or BLOB: `value` must stay unchanged until the statement is
  // reset (a CachedStatement is when it goes back).
  void BindUncopied(int index, const SqlValue& value);
  void Bind(int index, int64_t value);
  void Bind(int index, std::string_view text);
  // Binds `values` to the statement's nameless "?" placeholders; throws SqliteError when
  // the statement has other placeholders or another number of them.
  void BindAll(const std::vector<SqlValue>& values);

  // True while a row is ready; throws SqliteError on failure.
  bool Step();
  void Reset();

  int ColumnCount() const { return sqlite3_column_count(stmt_); }
  int ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }
  int64_t ColumnInteger(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string_view ColumnText(int column) const;

 private:
  void Check(int rc) const;
  void BindValue(int index, const SqlValue& value, sqlite3_destructor_type keep);

  sqlite3_stmt* stmt_ = nullptr;
};

class Database;

// A server statement out of its connection's cache; goes back, reset, when the object goes.
class CachedStatement {
 public:
  CachedStatement(Database& db, std::string sql, Statement statement)
      : db_(db), sql_(std::move(sql)), statement_(std::move(statement)) {}
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  ~CachedStatement();

  Statement& operator*() { return statement_; }
  Statement* operator->() { return &statement_; }

 private:
  Database& db_;
  std::string sql_;
  Statement statement_;
};

class Database {
 public:
  // Opens the file, creating it when missing. Throws SqliteError when it cannot be opened or
  // is no SQLite database.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* Handle() const { return db_; }

  // Runs the server's own statements that return no rows.
  void Exec(const char* sql);
  // Ends the open transaction, if any, undoing it; never throws.
  void Rollback() noexcept;
  // The server's own statement; the whole text must be one statement.
  Statement Prepare(std::string_view sql);
  // The same, prepared once and kept for the next call with the same text.
  CachedStatement PrepareCached(std::string sql);
  // The first statement of a session's SQL, prepared under the session's rights; `tail`
  // receives the text after it. What the authorizer refused is in Authorizer(). Running it is
  // interrupted (SQLITE_INTERRUPT) once the session time budget has passed since the prepare.
  Statement PrepareForSession(std::string_view sql, const AccessRights& rights, SqlPurpose purpose,
                              std::string_view& tail, bool ownMOOnly = false);
  const SqlAuthorizer& Authorizer() const { return *authorizer_; }
  void SetSessionTimeBudget(std::chrono::milliseconds budget) { sessionBudget_ = budget; }

  int64_t LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
  int Changes() const { return sqlite3_changes(db_); }

 private:
  friend class CachedStatement;
  using Clock = std::chrono::steady_clock;
  static int Progress(void* self);
  void ForServer();
  void KeepStatement(std::string sql, Statement statement);

  sqlite3* db_ = nullptr;
  std::unique_ptr<SqlAuthorizer> authorizer_;
  std::chrono::milliseconds sessionBudget_{10'000};
  Clock::time_point sessionDeadline_ = Clock::time_point::max();
  std::unordered_map<std::string, Statement> cache_;
};

// Runs `work` inside BEGIN IMMEDIATE ... COMMIT, rolling back when it throws.
template <typename Work>
void InTransaction(Database& db, Work&& work) {
  db.Exec("BEGIN IMMEDIATE");
  try {
    work();
    db.Exec("COMMIT");
  } catch (...) {
    db.Rollback();
    throw;
  }
}
