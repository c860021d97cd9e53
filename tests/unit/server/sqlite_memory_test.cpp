// SQLite's memory held to a budget. The limit is set before SQLite's first use in this process,
// by the test program's main routine below.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "database.h"
#include "sqlite_memory.h"

namespace {

// This is 16 << 20 = 16,777,216 bytes, so the 17,000,000-byte blob below is over the limit and the
// 4,000,000-byte one under it.
constexpr size_t kLimit = size_t{16} << 20;

// The SQLite result code a statement ends with.
int Outcome(Database& db, const std::string& sql) {
  // Steps through every row and drops the values, so the whole statement runs. A SqliteError
  // thrown while preparing or stepping becomes its result code.
  try {
    Statement statement = db.Prepare(sql);
    while (statement.Step()) {
    }
    return SQLITE_OK;
  } catch (const SqliteError& error) {
    // Keeps only the low eight bits, the primary result code, so an extended code still compares
    // equal to SQLITE_NOMEM.
    return error.Code() & 0xff;
  }
}

// What a row of `count` values of `bytes` random bytes each takes at once.
std::string RowOfBlobs(int count, int bytes) {
  // For example, RowOfBlobs(2, 5) gives "SELECT 1, randomblob(5), randomblob(5)". Ten blobs of
  // 1,000,000 bytes fit under the limit, twenty do not.
  std::string sql = "SELECT 1";
  for (int i = 0; i < count; ++i) sql += ", randomblob(" + std::to_string(bytes) + ")";
  return sql;
}

TEST(SqliteMemory, AStatementBeyondTheLimitFailsAndGivesItAllBack) {
  struct Case {
    const char* what;
    std::string sql;
    int outcome;
  };
  // The recursive cases join 2000 or 20000 hex strings of 2000 characters each. About 4,000,000
  // characters stays under the limit and about 40,000,000 goes over it.
  const Case cases[] = {
      {"one block within the limit", "SELECT length(randomblob(4000000))", SQLITE_OK},
      {"one block beyond the limit", "SELECT length(randomblob(17000000))", SQLITE_NOMEM},
      {"a value grown step by step within the limit",
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
       "SELECT length(group_concat(hex(zeroblob(1000)), '')) FROM n",
       SQLITE_OK},
      {"a value grown step by step beyond the limit",
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
       "SELECT length(group_concat(hex(zeroblob(1000)), '')) FROM n",
       SQLITE_NOMEM},
      {"many blocks within the limit together", RowOfBlobs(10, 1000000), SQLITE_OK},
      {"many blocks beyond the limit together", RowOfBlobs(20, 1000000), SQLITE_NOMEM},
  };
  // This is the usage with no connection open, the mark each case must return to.
  const size_t unused = SqliteMemoryInUse();
  for (const Case& c : cases) {
    {
      // The inner block closes the connection before the check below, so that check measures what
      // closing gives back.
      Database db(":memory:");
      EXPECT_GT(SqliteMemoryInUse(), unused) << "an open connection holds memory";
      EXPECT_EQ(Outcome(db, c.sql), c.outcome) << c.what;
      EXPECT_LE(SqliteMemoryInUse(), kLimit) << c.what;
    }
    EXPECT_EQ(SqliteMemoryInUse(), unused) << c.what << ": all that the connection took is given back";
  }
}

TEST(SqliteMemory, ConnectionsShareTheLimit) {
  Database first(":memory:");
  Database second(":memory:");
  Statement holding = first.Prepare("SELECT randomblob(6000000)");
  ASSERT_TRUE(holding.Step());
  ASSERT_EQ(sqlite3_column_bytes(holding.Handle(), 0), 6000000) << "the row's value stays loaded";
  // 6,000,000 + 12,000,000 = 18,000,000 bytes, which is more than the 16,777,216-byte limit.
  EXPECT_EQ(Outcome(second, "SELECT length(randomblob(12000000))"), SQLITE_NOMEM)
      << "fits alone, not beside the other connection's value";
  // Resetting the statement releases the held 6,000,000-byte value, which makes room for the
  // second query.
  holding.Reset();
  EXPECT_EQ(Outcome(second, "SELECT length(randomblob(12000000))"), SQLITE_OK);
}

TEST(SqliteMemory, TheLimitIsSetOnlyBeforeSqlitesFirstUse) {
  Database db(":memory:");
  // Opening a connection counts as use, so this call is refused even with the same limit that main
  // already set.
  EXPECT_FALSE(LimitSqliteMemory(kLimit));
}

}  // namespace

int main(int argc, char** argv) {
  // This has to run before any test opens a database. Otherwise the limit cannot be set, and the
  // program stops with exit code 1.
  if (!LimitSqliteMemory(kLimit)) {
    std::fprintf(stderr, "SQLite was in use before its memory was limited\n");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
