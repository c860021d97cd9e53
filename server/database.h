#pragma once
// One SQLite connection to the register's file, with the register's collations, WAL and
// full synchronous commits, and an authorizer that sessions' SQL passes through.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "inline_parameters.h"
#include "sql_authorizer.h"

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

  sqlite3_stmt* stmt_ = nullptr;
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
  // The first statement of a session's SQL, prepared under the session's rights; `tail`
  // receives the text after it. What the authorizer refused is in Authorizer().
  Statement PrepareForSession(std::string_view sql, const AccessRights& rights, SqlPurpose purpose,
                              std::string_view& tail);
  const SqlAuthorizer& Authorizer() const { return *authorizer_; }

  int64_t LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
  int Changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_ = nullptr;
  std::unique_ptr<SqlAuthorizer> authorizer_;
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
