/*
 * Checks ExtractInlineParameters, which replaces each :(value): in SQL with ? and gathers the
 * values in order as SqlValue. Quoted texts, integers, reals, lowercase null and two marked text
 * forms are accepted. One malformed value leaves the SQL untouched and extracts nothing. Past
 * kMaxInlineParameters values, TooMany is set and the SQL comes back empty. Values within the
 * limit are bound to a prepared statement to show the count fits.
 */
#include <gtest/gtest.h>

#include "database.h"
#include "inline_parameters.h"

namespace {

using V = SqlValue;

struct Case {
  const char* sql;
  const char* rewritten;
  std::vector<SqlValue> parameters;
  bool malformed;
};

TEST(InlineParameters, ExtractsTheProtocolTable) {
  // Quotes inside a text are doubled, not escaped with a backslash, and delimiters inside quotes
  // do not end the value. A real needs digits after the point and after E, and an integer too
  // large for 64 bits is malformed rather than read as a real. A text starting with one marker
  // prefix stays a text without it; with the other, the rest is decoded as base64 into a blob.
  const Case cases[] = {
      {"Name=:('it''s'):", "Name=?", {V::MakeText("it's")}, false},
      {"Name=:(\"say \"\"hi\"\"\"):", "Name=?", {V::MakeText("say \"hi\"")}, false},
      {"ID=:(17):", "ID=?", {V::MakeInteger(17)}, false},
      {"X=:(-3):", "X=?", {V::MakeInteger(-3)}, false},
      {"X=:(+5):", "X=?", {V::MakeInteger(5)}, false},
      {"X=:(1.5):", "X=?", {V::MakeReal(1.5)}, false},
      {"X=:(1E20):", "X=?", {V::MakeReal(1e20)}, false},
      {"X=:(2.5e-3):", "X=?", {V::MakeReal(0.0025)}, false},
      {"X=:(null):", "X=?", {V::MakeNull()}, false},
      {"X=:( 17 ):", "X=?", {V::MakeInteger(17)}, false},
      {"X=:(1000000000000):", "X=?", {V::MakeInteger(1000000000000)}, false},
      {"D>=:('\xEF\xBF\xB1" "2024-01-31'):", "D>=?", {V::MakeText("2024-01-31")}, false},
      {"B=:('\xEF\xBF\xB0" "AQID'):", "B=?", {V::MakeBlob("\x01\x02\x03")}, false},
      {"Name = :('it''s'): and MO = :(17):", "Name = ? and MO = ?", {V::MakeText("it's"), V::MakeInteger(17)}, false},
      {"X=:('a:(b):c'):", "X=?", {V::MakeText("a:(b):c")}, false},
      {"X=:('a''):(b'):", "X=?", {V::MakeText("a'):(b")}, false},
      {"X=:(''):", "X=?", {V::MakeText("")}, false},
      {"SELECT 1", "SELECT 1", {}, false},
      // Malformed: nothing is extracted and the SQL stays as it was.
      {"X=:(abc):", "X=:(abc):", {}, true},
      {"X=:(23.):", "X=:(23.):", {}, true},
      {"X=:(\"a\\\"b\"):", "X=:(\"a\\\"b\"):", {}, true},
      {"X=:('open):", "X=:('open):", {}, true},
      {"X=:(NULL):", "X=:(NULL):", {}, true},
      {"X=:(1E):", "X=:(1E):", {}, true},
      {"X=:(17", "X=:(17", {}, true},
      {"X=:(99999999999999999999):", "X=:(99999999999999999999):", {}, true},
      {"X=:('\xEF\xBF\xB0" "not base64'):", "X=:('\xEF\xBF\xB0" "not base64'):", {}, true},
      {"A=:(1): AND B=:(bad):", "A=:(1): AND B=:(bad):", {}, true},
  };
  for (const Case& c : cases) {
    const ExtractedSql extracted = ExtractInlineParameters(c.sql);
    EXPECT_EQ(extracted.Sql, c.rewritten) << c.sql;
    EXPECT_EQ(extracted.Parameters, c.parameters) << c.sql;
    EXPECT_EQ(extracted.Malformed, c.malformed) << c.sql;
    EXPECT_FALSE(extracted.TooMany) << c.sql;
  }
}

// "SELECT <count> IN (:(1):,:(2):,...)": `count` parameters, true when the last is bound.
std::string ListOfParameters(int count) {
  // For count 3 this gives "SELECT 3 IN (0,:(1):,:(2):,:(3):)".
  std::string sql = "SELECT " + std::to_string(count) + " IN (0";
  for (int i = 1; i <= count; ++i) sql += ",:(" + std::to_string(i) + "):";
  return sql + ")";
}

TEST(InlineParameters, StopAtWhatAStatementMayBind) {
  Database db(":memory:");
  struct Case {
    int count;
    bool tooMany;
  };
  // Exactly the limit, one past it, and four times it.
  for (const Case c : {Case{kMaxInlineParameters, false}, Case{kMaxInlineParameters + 1, true},
                       Case{4 * kMaxInlineParameters, true}}) {
    const ExtractedSql extracted = ExtractInlineParameters(ListOfParameters(c.count));
    EXPECT_EQ(extracted.TooMany, c.tooMany) << c.count;
    EXPECT_FALSE(extracted.Malformed) << c.count;
    if (c.tooMany) {
      EXPECT_EQ(extracted.Parameters.size(), 0u) << c.count;
      EXPECT_EQ(extracted.Sql, "") << c.count;
      continue;
    }
    ASSERT_EQ(extracted.Parameters.size(), static_cast<size_t>(c.count));
    Statement statement = db.Prepare(extracted.Sql);
    statement.BindAll(extracted.Parameters);
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnInteger(0), 1) << "the last value bound";
  }
  std::string beyond = "SELECT 0 IN (0";
  // i runs from 0 to kMaxInlineParameters, so there is one more ? than the limit.
  for (int i = 0; i <= kMaxInlineParameters; ++i) beyond += ",?";
  beyond += ")";
  EXPECT_THROW(db.Prepare(beyond), SqliteError) << "a connection takes no more placeholders than are extracted";
}

TEST(InlineParameters, KeepsNulBytesInsideTexts) {
  const std::string sql = std::string("X=:('a") + '\0' + "b'):";
  const ExtractedSql extracted = ExtractInlineParameters(sql);
  EXPECT_EQ(extracted.Sql, "X=?");
  ASSERT_EQ(extracted.Parameters.size(), 1u);
  // The NUL stays inside the value, which is three bytes long.
  EXPECT_EQ(extracted.Parameters[0].Bytes, std::string("a\0b", 3));
}

}  // namespace
