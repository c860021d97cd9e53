/*
 * Checks two text collations, CompareSystemNoCase and CompareIso8601, both as functions and as SQL
 * collations on a Database. Each comparison is tried in both orders so the sign must flip. The ISO
 * 8601 order is also checked for the laws of a total order over generated texts. It must give one
 * ORDER BY result under every input order. Finally it is used through a table whose columns
 * declare the collations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "collations.h"
#include "database.h"

namespace {

// Maps any comparison result to -1, 0 or 1 so only signs are compared.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Collations, SystemNoCaseFoldsLatinOnly) {
  struct Case { const char* a; const char* b; int expected; };
  // Accented Latin-1 letters fold to their plain capitals, so é matches E and Ñ matches n.
  // Lowercase Cyrillic sorts after its capitals because it is compared unfolded.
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
  // A date alone equals its midnight with or without fraction and Z, a space may stand for T, and
  // the compact eight-digit form equals the dashed one. One millisecond is enough to order two
  // instants. An impossible date such as month 13 is not read as a date and falls among the other
  // texts, as does a bare year, and those compare without regard to case.
  const Case cases[] = {
      {"2024-05-01", "2024-05-01T00:00:00.000Z", 0},
      {"2024-05-01T10:20:30", "2024-05-01 10:20:30", 0},
      {"20240501", "2024-05-01", 0},
      {"2024-05-01T10:20:30.001", "2024-05-01T10:20:30", 1},
      {"2024-05-02", "2024-05-01T23:59:59", 1},
      {"2024-12-31", "2025-01-01", -1},
      {"T10:00:00", "T09:00:00", 1},
      // The empty text first, then the dates, then every other text, as text.
      {"", "2024-05-01", -1},
      {"", "T10:00:00", -1},
      {"", "abc", -1},
      {"abc", "2024-05-01", 1},
      {"abc", "ABC", 0},
      {"2020-13-45", "2020-01-01", 1},
      {"2020-13-45", "T10:00:00", 1},
      {"1999", "2020-01-01", 1},
      {"2020-13-45", "abc", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareIso8601(c.a, c.b)), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(CompareIso8601(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
  }
}

// Dates of every form the reader takes, valid or not, times alone, texts and stray bytes.
std::vector<std::string> GeneratedTexts() {
  // A fixed seed gives the same 240 texts on every run.
  std::mt19937 random(20240501);
  const auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Zero-pads to width; a longer number is kept whole.
  const auto digits = [](int value, size_t width) {
    const std::string text = std::to_string(value);
    return std::string(width - std::min(width, text.size()), '0') + text;
  };
  // Month and day ranges reach just past the valid values at both ends, so some results are not
  // real dates.
  const auto date = [&] { return digits(number(1899, 2101), 4) + "-" + digits(number(0, 13), 2) + "-" + digits(number(0, 32), 2); };
  const auto time = [&] {
    // Hours and minutes likewise reach 24 and 60, so some times are impossible.
    std::string text = digits(number(0, 24), 2) + ":" + digits(number(0, 60), 2) + ":" + digits(number(0, 60), 2);
    if (number(0, 1)) text += "." + digits(number(0, 999), 3);
    return text;
  };
  std::vector<std::string> texts = {"T10:00:00", "2020-01-01", "2020-13-45", "", "abc", "ABC", "2024-05-01",
                                    "2024-05-01T00:00:00.000Z", "20240501", "0000-00-00", "\xFF", "\xC3\xA9"};
  // High bytes picked one at a time can form byte runs that are not valid UTF-8.
  constexpr char kTextBytes[] = "aZ09-:T. \xC3\xA9\xFF";
  while (texts.size() < 240) {
    switch (number(0, 5)) {
      case 0: texts.push_back(date()); break;
      case 1: texts.push_back(date() + "T" + time() + (number(0, 1) ? "Z" : "")); break;
      case 2: texts.push_back("T" + time()); break;
      // Compact eight-digit dates, with months and days out of range as well.
      case 3: texts.push_back(digits(number(18990000, 21011332), 8)); break;
      case 4: texts.push_back(date() + (number(0, 1) ? "xyz" : "\xFF")); break;
      default: {
        std::string text;
        // sizeof counts the terminating NUL, so the last index drawn is sizeof - 2 and no NUL
        // enters a text.
        for (int length = number(0, 6); length > 0; --length) text += kTextBytes[number(0, sizeof kTextBytes - 2)];
        texts.push_back(text);
      }
    }
  }
  return texts;
}

// A total order, as an index and ORDER BY need: reflexive, antisymmetric, transitive and total,
// equal values included, over generated values.
TEST(Collations, Iso8601IsATotalOrder) {
  const std::vector<std::string> texts = GeneratedTexts();
  const size_t n = texts.size();
  // All 240 × 240 signs are computed once, and the checks below read them from this table.
  std::vector<int> order(n * n);
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = 0; b < n; ++b) order[a * n + b] = Sign(CompareIso8601(texts[a], texts[b]));
  }
  for (size_t a = 0; a < n; ++a) {
    // Reflexive: each text equals itself.
    ASSERT_EQ(order[a * n + a], 0) << texts[a];
    for (size_t b = 0; b < n; ++b) {
      // Antisymmetric: swapping the arguments flips the sign.
      ASSERT_EQ(order[a * n + b], -order[b * n + a]) << texts[a] << " / " << texts[b];
      // Only pairs with a <= b go on to the transitivity checks.
      if (order[a * n + b] > 0) continue;
      for (size_t c = 0; c < n; ++c) {
        if (order[b * n + c] <= 0) {
          // a <= b <= c must give a <= c, and when both steps are equal, a = c as well.
          ASSERT_LE(order[a * n + c], 0) << texts[a] << " <= " << texts[b] << " <= " << texts[c];
          if (order[a * n + b] == 0 && order[b * n + c] == 0) {
            ASSERT_EQ(order[a * n + c], 0) << texts[a] << " = " << texts[b] << " = " << texts[c];
          }
        }
      }
    }
  }
}

// ORDER BY gives one order whatever order the rows come in.
TEST(Collations, Iso8601OrderDoesNotDependOnTheInput) {
  Database db(":memory:");
  std::vector<std::string> values = {"'T10:00:00'", "'2020-01-01'", "'2020-13-45'", "''", "'2019-12-31T23:59:59'"};
  // Sorting first lets next_permutation walk through all 120 orders of the five values before it
  // returns false.
  std::sort(values.begin(), values.end());
  do {
    std::string sql = "SELECT column1 FROM (VALUES ";
    for (size_t i = 0; i < values.size(); ++i) sql += (i > 0 ? "),(" : "(") + values[i];
    // VALUES names its only column column1, and the query sorts it with the ISO8601 collation by
    // name.
    Statement statement = db.Prepare(sql + ")) ORDER BY column1 COLLATE ISO8601");
    std::vector<std::string> sorted;
    while (statement.Step()) sorted.emplace_back(statement.ColumnText(0));
    // Times alone sort after the empty text and before every date, and the impossible date comes
    // last.
    ASSERT_EQ(sorted, (std::vector<std::string>{"", "T10:00:00", "2019-12-31T23:59:59", "2020-01-01", "2020-13-45"}))
        << sql;
  } while (std::next_permutation(values.begin(), values.end()));
}

class CollatedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh in-memory database whose columns declare both collations, so
    // comparisons and ORDER BY on them need no COLLATE clause.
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
  // Admin's date-only value equals the lower bound's midnight, so it is included; édith's falls a
  // second short.
  EXPECT_EQ(Names("SELECT Name FROM t WHERE D BETWEEN '2024-05-01T00:00:00.000Z' AND '2024-05-31T23:59:59.000Z' "
                  "ORDER BY ID"),
            (std::vector<std::string>{"Admin", "иван"}));
}

TEST_F(CollatedTable, ColumnCollationsApplyToComparisonsAndOrder) {
  EXPECT_EQ(Names("SELECT Name FROM t WHERE Name = 'ADMIN'"), (std::vector<std::string>{"Admin"}));
  // Cyrillic is not folded, so the capitals find nothing.
  EXPECT_EQ(Names("SELECT Name FROM t WHERE Name = 'ИВАН'"), (std::vector<std::string>{}));
  // The empty name comes first, édith is placed as if it began with E, and the Cyrillic name comes
  // after every Latin one.
  EXPECT_EQ(Names("SELECT Name FROM t ORDER BY Name"),
            (std::vector<std::string>{"", "Admin", "édith", "Zed", "иван"}));
  EXPECT_EQ(Names("SELECT Name FROM t WHERE D = '2024-05-01T00:00:00.000Z'"), (std::vector<std::string>{"Admin"}));
}

}  // namespace
