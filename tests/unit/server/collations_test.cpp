#include <gtest/gtest.h>

#include "collations.h"
#include "database.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Collations, SystemNoCaseFoldsLatinOnly) {
  struct Case { const char* a; const char* b; int expected; };
  const Case cases[] = {
      {"admin", "Admin", 0},
      {"ADMIN", "admin", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"", "a", -1},
      {"", "", 0},
      {"\xC3\xA9t\xC3\xA9", "ETE", 0},         // été
      {"\xC3\x85" "SA", "asa", 0},             // Åsa
      {"\xC3\x91", "n", 0},                   // Ñ
      {"\xC3\x9F", "S", 1},                   // ß has no capital: compared as U+00DF
      {"иванов", "ИВАНОВ", 1},                // Cyrillic keeps its case
      {"ИВАНОВ", "ИВАНОВ", 0},
      {"Я", "Z", 1},                          // above 256 comes after Latin-1
      {"a\xFF", "a", 1},                      // a stray byte stands for itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareSystemNoCase(c.a, c.b)), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(CompareSystemNoCase(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
  }
}

TEST(Collations, Iso8601ComparesInstants) {
  struct Case { const char* a; const char* b; int expected; };
  const Case cases[] = {
      {"2024-05-01", "2024-05-01T00:00:00.000Z", 0},
      {"2024-05-01T10:20:30", "2024-05-01 10:20:30", 0},
      {"20240501", "2024-05-01", 0},
      {"2024-05-01T10:20:30.001", "2024-05-01T10:20:30", 1},
      {"2024-05-02", "2024-05-01T23:59:59", 1},
      {"2024-12-31", "2025-01-01", -1},
      {"T10:00:00", "T09:00:00", 1},
      // Not a date: both compared as text.
      {"", "2024-05-01", -1},
      {"abc", "2024-05-01", 1},
      {"abc", "ABC", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareIso8601(c.a, c.b)), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(CompareIso8601(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
  }
}

class CollatedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<Database>(":memory:");
    db_->Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name TEXT COLLATE SYSTEMNOCASE, D TEXT COLLATE ISO8601)");
    db_->Exec("INSERT INTO t (Name, D) VALUES ('Admin', '2024-05-01'), ('иван', '2024-05-31T23:59:59'),"
              "('Zed', '2024-06-01'), ('', ''), ('édith', '2024-04-30T23:59:59')");
  }
  std::vector<std::string> Names(const std::string& sql) {
    Statement statement = db_->Prepare(sql);
    std::vector<std::string> names;
    while (statement.Step()) names.emplace_back(statement.ColumnText(0));
    return names;
  }
  std::unique_ptr<Database> db_;
};

TEST_F(CollatedTable, BetweenIncludesADateWithoutTime) {
  EXPECT_EQ(Names("SELECT Name FROM t WHERE D BETWEEN '2024-05-01T00:00:00.000Z' AND '2024-05-31T23:59:59.000Z' "
                  "ORDER BY ID"),
            (std::vector<std::string>{"Admin", "иван"}));
}

TEST_F(CollatedTable, ColumnCollationsApplyToComparisonsAndOrder) {
  EXPECT_EQ(Names("SELECT Name FROM t WHERE Name = 'ADMIN'"), (std::vector<std::string>{"Admin"}));
  EXPECT_EQ(Names("SELECT Name FROM t WHERE Name = 'ИВАН'"), (std::vector<std::string>{}));
  EXPECT_EQ(Names("SELECT Name FROM t ORDER BY Name"),
            (std::vector<std::string>{"", "Admin", "édith", "Zed", "иван"}));
  EXPECT_EQ(Names("SELECT Name FROM t WHERE D = '2024-05-01T00:00:00.000Z'"), (std::vector<std::string>{"Admin"}));
}

}  // namespace
