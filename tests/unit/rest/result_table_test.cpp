/*
 * Checks how TSQLTableJSON::Parse and ParseRecord turn list answers into one table shape. Row 0
 * holds the column names and rows 1..RowCount hold the cells, whether the answer came in the
 * compact layout (fieldCount plus a flat values array that starts with the names) or the expanded
 * one (an array of objects). The tests cover accepted variants, refused inputs, the nesting bound
 * kMaxJsonDepth, column lookup that ignores case, reads outside the table, the fallback of
 * RowFromID, date reading, and type guessing from the first row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/format/date_codec.h"
#include "platform/rest/protocol/json_depth.h"
#include "platform/rest/result_table.h"

namespace {

// The list of section 10 of the protocol vectors in both layouts.
const std::string kCompact =
    "{\"fieldCount\":8,\"values\":[\"ID\",\"Name\",\"Qty\",\"Price\",\"Created\",\"Pic\",\"Flag\",\"Note\","
    "1,\"it's \\\"x\\\"\",3,1.5,\"2024-01-31T10:20:30\",\"\xEF\xBF\xB0" "AQID\",1,null,"
    "2,\"Ваня\",-7,0.1,\"2024-01-31\",null,0,\"line1\\nline2\"],\"rowCount\":2}\n";
// Holds the same two rows as kCompact, with the names repeated in each object instead of listed
// once.
const std::string kExpanded =
    "[{\"ID\":1,\"Name\":\"it's \\\"x\\\"\",\"Qty\":3,\"Price\":1.5,\"Created\":\"2024-01-31T10:20:30\","
    "\"Pic\":\"\xEF\xBF\xB0" "AQID\",\"Flag\":1,\"Note\":null},"
    "{\"ID\":2,\"Name\":\"Ваня\",\"Qty\":-7,\"Price\":0.1,\"Created\":\"2024-01-31\",\"Pic\":null,\"Flag\":0,"
    "\"Note\":\"line1\\nline2\"}]\n";

// Uses <= so that the header row 0 is collected together with every data row.
std::vector<std::vector<std::string>> Cells(const TSQLTableJSON& table) {
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row <= table.RowCount(); ++row) {
    std::vector<std::string> cells;
    for (int field = 0; field < table.FieldCount(); ++field) cells.emplace_back(table.GetU(row, field));
    rows.push_back(cells);
  }
  return rows;
}

TEST(ResultTable, BothLayoutsGiveTheSameTable) {
  const auto compact = TSQLTableJSON::Parse(kCompact);
  const auto expanded = TSQLTableJSON::Parse(kExpanded);
  ASSERT_TRUE(compact);
  ASSERT_TRUE(expanded);
  // A null cell reads as empty text through GetU, and escapes such as \n come back decoded. Only
  // Kind tells a null apart from a string.
  const std::vector<std::vector<std::string>> expected{
      {"ID", "Name", "Qty", "Price", "Created", "Pic", "Flag", "Note"},
      {"1", "it's \"x\"", "3", "1.5", "2024-01-31T10:20:30", "\xEF\xBF\xB0" "AQID", "1", ""},
      {"2", "Ваня", "-7", "0.1", "2024-01-31", "", "0", "line1\nline2"}};
  EXPECT_EQ(Cells(*compact), expected);
  EXPECT_EQ(Cells(*expanded), expected);
  for (const auto* table : {compact.get(), expanded.get()}) {
    EXPECT_EQ(table->RowCount(), 2);
    // Column 7 is Note, which is null in row 1 and the text "line1\nline2" in row 2.
    EXPECT_EQ(table->Kind(1, 7), CellKind::Null);
    EXPECT_EQ(table->Kind(2, 7), CellKind::String);
    EXPECT_EQ(table->GetString(2, 1), QStringLiteral("Ваня"));
  }
}

TEST(ResultTable, AcceptsTheVariantsOfTheCompactLayout) {
  struct Case {
    const char* name;
    std::string json;
    int fields;
    int rows;
  };
  // Without rowCount, the row count comes from the values: 3 values over 1 field are the header
  // plus 2 rows. The key names match in any case, and a lone FieldCount of 0 gives an empty table.
  const std::vector<Case> cases{
      {"empty expanded answer in the compact layout", R"({"fieldCount":2,"values":["ID","Name"],"rowCount":0})", 2, 0},
      {"rowCount before values", R"({"fieldCount":1,"rowCount":1,"values":["ID",5]})", 1, 1},
      {"keys in another case", R"({"FieldCount":1,"Values":["ID",5],"RowCount":1})", 1, 1},
      {"no rowCount", R"({"fieldCount":1,"values":["ID",5,6]})", 1, 2},
      {"statement without columns", R"({"FieldCount":0})", 0, 0},
      {"expanded statement without columns", "[]", 0, 0},
      {"unknown members skipped", R"({"x":{"a":[1,{"b":2}]},"fieldCount":1,"values":["ID",5],"rowCount":1})", 1, 1},
      {"blanks around", " \r\n{\"fieldCount\":1,\"values\":[\"ID\",5],\"rowCount\":1}\n\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = TSQLTableJSON::Parse(c.json);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->FieldCount(), c.fields);
    EXPECT_EQ(table->RowCount(), c.rows);
  }
}

TEST(ResultTable, RefusesWhatIsNoListAnswer) {
  // Parse returns null for each of these. For example, in "rowCount mismatch" the 4 values over 2
  // fields make only one data row against a rowCount of 2. In the expanded layout, every row must
  // carry the same names as the first.
  const std::vector<std::pair<const char*, std::string>> cases{
      {"empty", ""},
      {"not JSON", "<html>Internal Server Error</html>"},
      {"error object", "{\r\n\"errorCode\":400,\r\n\"errorText\":\"Bad Request\"\r\n}"},
      {"truncated compact", R"({"fieldCount":2,"values":["ID","Name",1,"a)"},
      {"truncated expanded", R"([{"ID":1,"Name":"a"},{"ID":2,)"},
      {"rowCount mismatch", R"({"fieldCount":2,"values":["ID","Name",1,"a"],"rowCount":2})"},
      {"values not a whole number of rows", R"({"fieldCount":2,"values":["ID","Name",1],"rowCount":1})"},
      {"values without fieldCount", R"({"values":["ID",1],"rowCount":1})"},
      {"column name not text", R"({"fieldCount":1,"values":[7,1],"rowCount":1})"},
      {"values not an array", R"({"fieldCount":1,"values":"ID","rowCount":0})"},
      {"negative count", R"({"fieldCount":-1,"values":[],"rowCount":0})"},
      {"row with fewer columns", R"([{"ID":1,"Name":"a"},{"ID":2}])"},
      {"row with more columns", R"([{"ID":1},{"ID":2,"Name":"b"}])"},
      {"row with other names", R"([{"ID":1,"Name":"a"},{"ID":2,"Nome":"b"}])"},
      {"nested cell", R"([{"ID":1,"Name":{"a":1}}])"},
      {"scalar rows", "[1,2,3]"},
      {"bare number", "17"},
      {"trailing garbage", R"([{"ID":1}]xyz)"},
      {"deep nesting", std::string(100000, '[')},
  };
  for (const auto& [name, json] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(TSQLTableJSON::Parse(json));
  }
}

TEST(ResultTable, AnswersNestedBeyondTheBoundAreRefused) {
  // A member the table skips, holding arrays: the answer object is the first level.
  const auto answer = [](int depth) {
    return R"({"fieldCount":1,"values":["ID",1],"rowCount":1,"extra":)" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
  };
  const std::vector<std::pair<int, bool>> cases{
      {2, true}, {kMaxJsonDepth, true}, {kMaxJsonDepth + 1, false}, {80'000, false}};
  for (const auto& [depth, parsed] : cases) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(TSQLTableJSON::Parse(answer(depth)) != nullptr, parsed);
  }
  // ParseRecord refuses the same kind of deep nesting inside a single record.
  EXPECT_FALSE(TSQLTableJSON::ParseRecord("{\"ID\":1,\"Name\":" + std::string(80'000, '[') + "}"));
}

TEST(ResultTable, ColumnsFoundWithoutRegardToCase) {
  const auto table = TSQLTableJSON::Parse(R"([{"ID":17,"Fam":"A","DateIzvl":""}])");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->FieldIndex("id"), 0);
  EXPECT_EQ(table->FieldIndex("rowid"), 0);
  EXPECT_EQ(table->FieldIndex("FAM"), 1);
  EXPECT_EQ(table->FieldIndex("dateizvl"), 2);
  EXPECT_EQ(table->FieldIndex("Im"), -1);

  const auto rowIdTable = TSQLTableJSON::Parse(R"({"fieldCount":2,"values":["RowID","Name",5,"x"],"rowCount":1})");
  ASSERT_TRUE(rowIdTable);
  EXPECT_EQ(rowIdTable->FieldIndex("ID"), 0);
  EXPECT_EQ(rowIdTable->FieldIndexID(), 0);
  EXPECT_EQ(rowIdTable->RowFromID(5), 1);
}

TEST(ResultTable, CellsOutsideTheTableAreEmpty) {
  const auto table = TSQLTableJSON::Parse(R"([{"ID":1,"Name":"a"}])");
  ASSERT_TRUE(table);
  // The table has one row and two fields, so rows -1 and 2 and fields -1 and 2 all fall outside
  // it. Each getter then gives its empty value.
  for (const auto& [row, field] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {1, -1}, {1, 2}}) {
    EXPECT_EQ(table->GetU(row, field), "");
    EXPECT_EQ(table->Kind(row, field), CellKind::Null);
    EXPECT_EQ(table->GetAsDateTime(row, field), 0);
    EXPECT_EQ(table->GetAsInt64(row, field), 0);
  }
}

TEST(ResultTable, RowFromIdGivesTheLastRowWhenTheIdIsMissing) {
  const auto table = TSQLTableJSON::Parse(R"([{"ID":4},{"ID":9},{"ID":12}])");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->RowFromID(9), 2);
  // Id 5 is absent, so the last row (3) comes back. Passing true turns that fallback into -1.
  EXPECT_EQ(table->RowFromID(5), 3);
  EXPECT_EQ(table->RowFromID(5, true), -1);
  const auto noId = TSQLTableJSON::Parse(R"([{"Name":"a"}])");
  ASSERT_TRUE(noId);
  // With no ID column, the lookup still gives 1, which in this table is the single and last row.
  EXPECT_EQ(noId->RowFromID(1), 1);
}

TEST(ResultTable, DatesReadFromIsoTextAndTypedTimeLogs) {
  const auto table = TSQLTableJSON::Parse(
      R"([{"DateNapad":"2024-01-31T10:20:30","Dr":"2024-01-31","Empty":"","Created":135832315166,"Real":45322.5}])");
  ASSERT_TRUE(table);
  // A date text with or without a time is decoded as EncodeDateTime would encode it. Empty text
  // gives 0 and a float value is taken as it stands. The integer in Created only reads as the same
  // moment after its column is declared TimeLog.
  const double expected = EncodeDateTime({2024, 1, 31, 10, 20, 30});
  EXPECT_DOUBLE_EQ(table->GetAsDateTime(1, 0), expected);
  EXPECT_DOUBLE_EQ(table->GetAsDateTime(1, 1), EncodeDateTime({2024, 1, 31}));
  EXPECT_EQ(table->GetAsDateTime(1, 2), 0);
  EXPECT_DOUBLE_EQ(table->GetAsDateTime(1, 4), 45322.5);
  table->SetFieldType("created", SqlFieldType::TimeLog);
  EXPECT_DOUBLE_EQ(table->GetAsDateTime(1, 3), expected);
}

// Each type comes from the first row. For example, 1.5 makes Price Float even though the second
// row holds 2. A date text gives DateTime, and the all-null DateVakzin stays Unknown with size -1.
// SetFieldType finds names without regard to case, stores the given size, including 0, and an
// unknown name does not fail.
TEST(ResultTable, GuessesTypesFromTheFirstValueAndKeepsTheGivenOnes) {
  const auto table = TSQLTableJSON::Parse(
      R"({"fieldCount":6,"values":["id","Fam","Dr","Price","DateVakzin","Lab",)"
      R"(1,"A","2000-05-01",1.5,null,"Н",2,"B",null,2,null,"Д"],"rowCount":2})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->FieldType(0), SqlFieldType::Integer);
  EXPECT_EQ(table->FieldType(1), SqlFieldType::Text);
  EXPECT_EQ(table->FieldType(2), SqlFieldType::DateTime);
  EXPECT_EQ(table->FieldType(3), SqlFieldType::Float);
  EXPECT_EQ(table->FieldType(4), SqlFieldType::Unknown);
  EXPECT_EQ(table->FieldSize(4), -1);
  table->SetFieldType("datevakzin", SqlFieldType::DateTime, 5);
  table->SetFieldType("lab", SqlFieldType::Text, 0);
  table->SetFieldType("missing", SqlFieldType::Text, 3);
  EXPECT_EQ(table->FieldType(4), SqlFieldType::DateTime);
  EXPECT_EQ(table->FieldSize(4), 5);
  EXPECT_EQ(table->FieldSize(5), 0);
}

TEST(ResultTable, SingleRecordObject) {
  // One object becomes a table with one data row. An empty text, an array, an array cell, a
  // truncated object and null are all refused.
  const auto record = TSQLTableJSON::ParseRecord(R"({"ID":17,"Name":"x","MO":5,"Modified":135181810838})");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->RowCount(), 1);
  EXPECT_EQ(record->FieldCount(), 4);
  EXPECT_EQ(record->GetAsInt64(1, record->FieldIndexID()), 17);
  EXPECT_EQ(record->GetU(1, record->FieldIndex("name")), "x");
  for (const char* bad : {"", "[{\"ID\":1}]", "{\"ID\":1,\"A\":[1]}", "{\"ID\":1", "null"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TSQLTableJSON::ParseRecord(bad));
  }
}

}  // namespace

TEST(ResultTable, TextsKeepALeadingByteOrderMark) {
  const struct {
    const char* json;
    const char16_t* text;
  } cases[] = {
      {"[{\"Name\":\"\xEF\xBB\xBF\xD0\xA0\"}]", u"\uFEFFР"},
      {"[{\"Name\":\"\\ufeff\\ufeffA\"}]", u"\uFEFF\uFEFFA"},
      {"[{\"Name\":\"A\xEF\xBB\xBF\"}]", u"A\uFEFF"},
  };
  for (const auto& c : cases) {
    const auto table = TSQLTableJSON::Parse(c.json);
    ASSERT_TRUE(table) << c.json;
    EXPECT_EQ(table->GetString(1, 0), QStringView(c.text).toString()) << c.json;
  }
}
