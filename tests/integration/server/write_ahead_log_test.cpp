// The write-ahead log shrinks back after a large transaction, committed or undone, once a
// checkpoint has copied it into the database.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server_test_support.h"

namespace {

constexpr uintmax_t kMegabyte = uintmax_t{1} << 20;

// Statements run until they end by themselves, however slow the machine.
class WriteAheadLog : public ServerTest {
 protected:
  WriteAheadLog() : ServerTest(RunningServer::Options{"test-admin-password", {"--sql-time-limit", "3600"}}) {}

  uintmax_t LogBytes() const { return std::filesystem::file_size(server_.DatabasePath() + "-wal"); }

  // `rows` new places of `hexBytes` hex digits each; with `failAtEnd` the last row takes the ID
  // of an existing place, so that the whole statement is undone.
  static std::string InsertPlaces(int rows, int hexBytes, bool failAtEnd) {
    return "INSERT INTO MestoUkusa (ID, Name) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(rows) + ") SELECT CASE WHEN i = " + std::to_string(rows) + " AND " +
           (failAtEnd ? "1" : "0") + " THEN (SELECT min(ID) FROM MestoUkusa) ELSE 1000000 + i END, hex(zeroblob(" +
           std::to_string(hexBytes / 2) + ")) FROM n";
  }
};

TEST_F(WriteAheadLog, ShrinksAfterACheckpoint) {
  auto admin = Admin();
  ASSERT_EQ(admin->Call("POST", "root/MestoUkusa", "{\"Name\":\"first\"}").Status, 201);

  // An undone statement of 100 MB leaves its pages in the log.
  ASSERT_EQ(admin->Call("POST", "root", InsertPlaces(1000, 100'000, true)).Status, 403);
  ASSERT_GT(LogBytes(), 64 * kMegabyte) << "the undone statement went through the log";

  // A commit of more pages than the automatic checkpoint waits for, then a small one that
  // starts the log again from its beginning.
  ASSERT_EQ(admin->Call("POST", "root", InsertPlaces(1, 6'000'000, false)).Status, 200);
  ASSERT_EQ(admin->Call("POST", "root/MestoUkusa", "{\"Name\":\"after\"}").Status, 201);
  EXPECT_LE(LogBytes(), 16 * kMegabyte);

  const auto kept = admin->Call("GET", "root", "select count(*) as n from MestoUkusa where ID > 1000000 or Name in ('first', 'after')");
  EXPECT_EQ(ParseRows(kept.Body), (std::vector<Row>{{{"n", "3"}}})) << "the undone rows are gone, the committed ones kept";
}

}  // namespace
