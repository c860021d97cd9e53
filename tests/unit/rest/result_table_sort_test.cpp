/*
 * Checks that TSQLTableJSON::Sort reorders the data rows by one column and compares by the
 * column's kind: numbers by value, date texts by time, and names without regard to case. The sort
 * is stable and moves whole rows, while row 0 keeps the header. Most tests parse kList afresh, so
 * each expected order starts from ids 1..5. The stability test is the exception: it sorts one
 * table twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rest/result_table.h"

namespace {

// Ids 1..5 with numbers, floats, dates (one empty), names in mixed case and a flag.
const std::string kList =
    R"({"fieldCount":6,"values":["ID","Qty","Price","DateNapad","Fam","Bite",)"
    R"(1,10,2.5,"2024-05-01T10:00:00","иванов","2024-05-01",)"
    R"(2,9,10.25,"2023-12-31T23:59:00","Абрамов","",)"
    R"(3,100,-1,"2024-05-01T09:00:00","ЯКОВЛЕВ","2024-01-15",)"
    R"(4,9,0.5,null,"Ёлкин","2023-02-01",)"
    R"(5,-3,2.5,"2024-01-02T00:00:00","ежов","2024-01-15"],"rowCount":5})";

// Row 0 holds the column names, so the data rows are 1..RowCount and column 0 is ID.
std::vector<int> Ids(const TSQLTableJSON& table) {
  std::vector<int> ids;
  for (int row = 1; row <= table.RowCount(); ++row) ids.push_back(static_cast<int>(table.GetAsInt64(row, 0)));
  return ids;
}

TEST(ResultTableSort, OrdersRowsByTheColumnsKind) {
  struct Case {
    const char* column;
    bool ascending;
    std::vector<int> ids;
  };
  // Ties keep the order the rows had before the sort.
  const std::vector<Case> cases{
      {"Qty", true, {5, 2, 4, 1, 3}},         // numbers, not texts: 9 < 10 < 100
      {"Qty", false, {3, 1, 2, 4, 5}},        // descending keeps the tie 2, 4 in place
      {"Price", true, {3, 4, 1, 5, 2}},       // 10.25 after 2.5
      {"DateNapad", true, {4, 2, 5, 3, 1}},   // null first; 09:00 before 10:00 on one day
      {"DateNapad", false, {1, 3, 5, 2, 4}},
      {"Fam", true, {2, 5, 4, 1, 3}},         // case ignored; Ё beside Е, before И
      {"Fam", false, {3, 1, 4, 5, 2}},
      {"Bite", true, {2, 4, 3, 5, 1}},        // an empty date text first, then by date
      {"ID", false, {5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    // A new parse for each case keeps one case's sort from changing the starting order of the
    // next.
    auto table = TSQLTableJSON::Parse(kList);
    ASSERT_TRUE(table);
    // Bite is plain text until it is declared DateTime. After that, its empty text (id 2) sorts
    // before every real date.
    table->SetFieldType("Bite", SqlFieldType::DateTime);
    table->Sort(table->FieldIndex(c.column), c.ascending);
    EXPECT_EQ(Ids(*table), c.ids) << c.column << (c.ascending ? " ascending" : " descending");
  }
}

TEST(ResultTableSort, MovesWholeRowsAndKeepsTheHeader) {
  auto table = TSQLTableJSON::Parse(kList);
  ASSERT_TRUE(table);
  table->Sort(table->FieldIndex("Fam"), true);
  EXPECT_EQ(table->GetU(0, 4), "Fam");
  EXPECT_EQ(table->GetU(1, 4), "Абрамов");
  EXPECT_EQ(table->GetU(1, 1), "9");
  EXPECT_EQ(table->GetU(1, 2), "10.25");
  // Row 3 is now id 4, and its null DateNapad in column 3 moved with the rest of the row.
  EXPECT_EQ(table->Kind(3, 3), CellKind::Null) << "Ёлкин's empty bite date travels with him";
  // RowFromID reads the current positions: in the sorted order 2,5,4,1,3, id 3 sits at row 5 and
  // id 2 at row 1.
  EXPECT_EQ(table->RowFromID(3), 5);
  EXPECT_EQ(table->RowFromID(2), 1);
}

TEST(ResultTableSort, SecondSortIsStableOverTheFirst) {
  auto table = TSQLTableJSON::Parse(kList);
  ASSERT_TRUE(table);
  table->Sort(table->FieldIndex("Fam"), true);
  table->Sort(table->FieldIndex("Price"), true);
  // By Price, -1 (id 3) and 0.5 (id 4) come first. The tie at 2.5 keeps ids 5 and 1 in the order
  // the name sort left them.
  EXPECT_EQ(Ids(*table), (std::vector<int>{3, 4, 5, 1, 2})) << "2.5: ежов before иванов, as sorted by name";
}

TEST(ResultTableSort, IgnoresColumnsOutsideTheTableAndShortTables) {
  auto table = TSQLTableJSON::Parse(kList);
  ASSERT_TRUE(table);
  // Only columns 0..5 exist, so -1 and 6 leave the order untouched.
  table->Sort(-1, true);
  table->Sort(6, false);
  EXPECT_EQ(Ids(*table), (std::vector<int>{1, 2, 3, 4, 5}));
  auto empty = TSQLTableJSON::Parse(R"({"fieldCount":1,"values":["ID"],"rowCount":0})");
  ASSERT_TRUE(empty);
  // With no data rows, Sort changes nothing and row 0 still holds the header.
  empty->Sort(0, false);
  EXPECT_EQ(empty->RowCount(), 0);
  EXPECT_EQ(empty->GetU(0, 0), "ID");
}

}  // namespace
