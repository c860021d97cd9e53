#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grid/column_widths.h"
#include "platform/rest/result_table.h"

namespace {

TEST(ColumnWidths, MeanLengthsFollowTypesSizesAndTexts) {
  // id: integer 4; Fam: mean of 6 and 10 characters (Cyrillic counted as one each);
  // Dr: untyped date 8; DateIzvl: typed size 7; Flag: size 0; Sex: 1 character, floor 2;
  // Note: all empty, floor 2.
  auto table = TSQLTableJSON::Parse(
      R"({"fieldCount":7,"values":["id","Fam","Dr","DateIzvl","Flag","Sex","Note",)"
      R"(1,"Иванов","1990-01-01","2024-05-01T10:00:00","Д","М","",)"
      R"(2,"Абдурахман","1990-01-02","","Н","Ж",null],"rowCount":2})");
  ASSERT_TRUE(table);
  table->SetFieldType("DateIzvl", SqlFieldType::DateTime, 7);
  table->SetFieldType("Flag", SqlFieldType::Text, 0);
  EXPECT_EQ(ColumnMeanLengths(*table), (std::vector<int>{4, 8, 8, 7, 0, 2, 2}));
}

TEST(ColumnWidths, WithoutRowsTheNamesCountAndHiddenColumnsShow) {
  auto table = TSQLTableJSON::Parse(R"({"fieldCount":3,"values":["id","Fam","ZabolKlesh"],"rowCount":0})");
  ASSERT_TRUE(table);
  table->SetFieldType("ZabolKlesh", SqlFieldType::Text, 0);
  EXPECT_EQ(ColumnMeanLengths(*table), (std::vector<int>{2, 3, 10}));
}

TEST(ColumnWidths, WidthIsSharedInProportion) {
  struct Case {
    std::vector<int> lengths;
    int width;
    std::vector<int> widths;
  };
  const std::vector<Case> cases{
      {{4, 8, 0, 4}, 160, {40, 80, 0, 40}},
      {{1, 1, 1}, 100, {34, 33, 33}},  // the remainder goes to the first widest
      {{0, 0}, 100, {0, 0}},
      {{3, 5}, 0, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShareWidths(c.lengths, c.width), c.widths);
}

}  // namespace
