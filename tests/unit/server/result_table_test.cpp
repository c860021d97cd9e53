#include <gtest/gtest.h>

#include "database.h"
#include "http_error.h"
#include "result_table.h"

namespace {

// The two rows of the protocol's list example.
class ExampleRows : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Qty INTEGER, Price FLOAT,"
             " Created TEXT, Pic BLOB, Flag INTEGER, Note TEXT)");
    db_.Exec("INSERT INTO Items (Name, Qty, Price, Created, Pic, Flag, Note) VALUES"
             " ('it''s \"x\"', 3, 1.5, '2024-01-31T10:20:30', x'010203', 1, NULL),"
             " ('Ваня', -7, 0.1, '2024-01-31', x'', 0, 'line1' || char(10) || 'line2')");
  }
  std::string Table(const std::string& sql, ResultLayout layout) {
    Statement statement = db_.Prepare(sql);
    return WriteResultTable(statement, layout);
  }
  Database db_{":memory:"};
};

TEST_F(ExampleRows, CompactLayout) {
  EXPECT_EQ(Table("SELECT * FROM Items", ResultLayout::Compact),
            "{\"fieldCount\":8,\"values\":[\"ID\",\"Name\",\"Qty\",\"Price\",\"Created\",\"Pic\",\"Flag\",\"Note\","
            "1,\"it's \\\"x\\\"\",3,1.5,\"2024-01-31T10:20:30\",\"\xEF\xBF\xB0" "AQID\",1,null,"
            "2,\"Ваня\",-7,0.1,\"2024-01-31\",null,0,\"line1\\nline2\"],\"rowCount\":2}\n");
}

TEST_F(ExampleRows, ExpandedLayout) {
  EXPECT_EQ(Table("SELECT * FROM Items", ResultLayout::Expanded),
            "[{\"ID\":1,\"Name\":\"it's \\\"x\\\"\",\"Qty\":3,\"Price\":1.5,\"Created\":\"2024-01-31T10:20:30\","
            "\"Pic\":\"\xEF\xBF\xB0" "AQID\",\"Flag\":1,\"Note\":null},"
            "{\"ID\":2,\"Name\":\"Ваня\",\"Qty\":-7,\"Price\":0.1,\"Created\":\"2024-01-31\",\"Pic\":null,"
            "\"Flag\":0,\"Note\":\"line1\\nline2\"}]\n");
}

TEST_F(ExampleRows, ZeroRowsComeCompactInBothLayouts) {
  const std::string expected = "{\"fieldCount\":2,\"values\":[\"ID\",\"Name\"],\"rowCount\":0}\n";
  EXPECT_EQ(Table("SELECT ID, Name FROM Items WHERE Qty > 100", ResultLayout::Expanded), expected);
  EXPECT_EQ(Table("SELECT ID, Name FROM Items WHERE Qty > 100", ResultLayout::Compact), expected);
}

TEST_F(ExampleRows, TheRowIdColumnIsNamedID) {
  EXPECT_EQ(Table("SELECT i.id, RowID, Name AS id, ID AS RowID, Qty AS identity FROM Items i WHERE Qty = 3",
                  ResultLayout::Expanded),
            "[{\"ID\":1,\"ID\":1,\"ID\":\"it's \\\"x\\\"\",\"ID\":1,\"identity\":3}]\n");
}

TEST_F(ExampleRows, CellLengthIsWhatTheCellWrites) {
  Statement statement = db_.Prepare("SELECT *, 1e300, -0.0, 9223372036854775807, char(1, 9, 92, 34) FROM Items");
  while (statement.Step()) {
    for (int i = 0; i < statement.ColumnCount(); ++i) {
      std::string cell;
      AppendCell(cell, statement, i);
      EXPECT_EQ(CellLength(statement, i), cell.size()) << cell;
    }
  }
}

// Eight rows of 500,000 hex digits; the expanded answer holds 4,000,074 bytes.
const char* const kEightRows =
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 8) select hex(zeroblob(250000)) as x from n";
constexpr size_t kEightRowsBytes = 1 + 8 * (500'000 + 8) + 7 + 2;  // the last value ends 3 bytes before

// An answer held to a limit and a shared budget: refused past either, its share given back when
// it goes, its buffer never larger than the limit allows nor than its share.
TEST(AnswerBound, RefusesPastTheLimitOrTheBudget) {
  Database db(":memory:");
  constexpr size_t kMegabyte = size_t{1} << 20;
  struct Case {
    const char* what;
    size_t limit;
    size_t budget;
    size_t held;  // of the budget by others
    int status;   // 0: the answer is written
  };
  const Case cases[] = {
      {"within both", 8 * kMegabyte, 16 * kMegabyte, 0, 0},
      {"the last value ending at the limit", kEightRowsBytes - 3, 16 * kMegabyte, 0, 0},
      {"the last value one byte past the limit", kEightRowsBytes - 4, 16 * kMegabyte, 0, 400},
      {"far past the limit", 3 * kMegabyte, 16 * kMegabyte, 0, 400},
      {"past the budget", 8 * kMegabyte, 16 * kMegabyte, 14 * kMegabyte, 503},
      {"its buffers past the whole budget", 8 * kMegabyte, 5 * kMegabyte, 0, 400},
  };
  for (const Case& c : cases) {
    ByteBudget budget(c.budget);
    ASSERT_TRUE(budget.Take(c.held));
    {
      Statement statement = db.Prepare(kEightRows);
      AnswerBound bound(c.limit, budget);
      try {
        std::string answer = WriteResultTable(statement, ResultLayout::Expanded, &bound);
        EXPECT_EQ(c.status, 0) << c.what;
        EXPECT_EQ(answer.size(), kEightRowsBytes) << c.what;
        EXPECT_LE(answer.capacity(), c.limit + AnswerBound::kEndRoom) << c.what;
        EXPECT_GE(budget.Used(), c.held + answer.capacity()) << c.what << ": the answer holds its share";
        const BudgetShare share = bound.Finish(answer);
        EXPECT_EQ(answer.capacity(), answer.size()) << c.what << ": the buffer shrunk to the answer";
        EXPECT_EQ(share.Bytes(), answer.capacity()) << c.what;
        EXPECT_EQ(budget.Used(), c.held + share.Bytes()) << c.what << ": the share is what the answer holds";
      } catch (const HttpError& error) {
        EXPECT_EQ(error.Status(), c.status) << c.what;
      }
    }
    EXPECT_EQ(budget.Used(), c.held) << c.what << ": the share is given back";
  }
}

// While the answer's buffer grows, the old one is still held: a budget that fits only the
// finished buffer cannot hold both.
TEST(AnswerBound, CountsTheOldBufferWhileTheAnswerGrows) {
  Database db(":memory:");
  constexpr size_t kLimit = size_t{8} << 20;
  ByteBudget ample(4 * kLimit);
  Statement first = db.Prepare(kEightRows);
  AnswerBound unbound(kLimit, ample);
  const size_t finished = WriteResultTable(first, ResultLayout::Expanded, &unbound).capacity();

  // Room for the finished buffer is left by others' holdings.
  ByteBudget shared(4 * kLimit);
  BudgetShare others(shared);
  ASSERT_TRUE(others.GrowTo(shared.Limit() - finished));
  Statement second = db.Prepare(kEightRows);
  AnswerBound bound(kLimit, shared);
  try {
    WriteResultTable(second, ResultLayout::Expanded, &bound);
    ADD_FAILURE() << "written within " << finished << " bytes of room";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.Status(), 503);
  }
}

// A small answer is served however little the budget has left: its one buffer is counted, not
// refused, and shrunk to the answer once written.
TEST(AnswerBound, ServesASmallAnswerWhenTheBudgetIsSpent) {
  Database db(":memory:");
  ByteBudget budget(size_t{1} << 20);
  ASSERT_TRUE(budget.Take(budget.Limit()));
  {
    Statement statement = db.Prepare("select 1 as n, 'three hundred bytes or so' as t");
    AnswerBound bound(size_t{8} << 20, budget);
    std::string answer = WriteResultTable(statement, ResultLayout::Expanded, &bound);
    const BudgetShare share = bound.Finish(answer);
    EXPECT_EQ(answer, "[{\"n\":1,\"t\":\"three hundred bytes or so\"}]\n");
    EXPECT_EQ(share.Bytes(), answer.capacity());
    EXPECT_EQ(budget.Used(), budget.Limit() + share.Bytes());
  }
  EXPECT_EQ(budget.Used(), budget.Limit());
}

// When the budget of all answers refuses a growth that the account's own part allows, the
// answer asks for relief (the list cache gives its answers up) before it is refused.
TEST(AnswerBound, AsksForReliefOnlyWhenTheSharedBudgetRefuses) {
  Database db(":memory:");
  constexpr size_t kMegabyte = size_t{1} << 20;
  // A total of 16 MB of which 14 MB are held, by others and by the account itself; the account
  // may hold 8 MB.
  struct Case {
    const char* what;
    size_t heldByAccount;
    bool reliefFrees;
    bool relieved;
    int status;  // 0: the answer is written
  };
  const Case cases[] = {
      {"the total refuses, relief frees it", 0, true, true, 0},
      {"the total refuses, relief frees nothing", 0, false, true, 503},
      {"the account's own part refuses", 6 * kMegabyte, true, false, 503},
  };
  for (const Case& c : cases) {
    ByteBudget total(16 * kMegabyte);
    ByteBudget account(8 * kMegabyte, total);
    BudgetShare kept(total);
    ASSERT_TRUE(kept.GrowTo(14 * kMegabyte - c.heldByAccount));
    BudgetShare accountsOther(account);
    ASSERT_TRUE(accountsOther.GrowTo(c.heldByAccount));
    bool relieved = false;
    AnswerBound bound(16 * kMegabyte, account, [&] {
      relieved = true;
      if (c.reliefFrees) kept.Release();
      return c.reliefFrees;
    });
    Statement statement = db.Prepare(kEightRows);
    int status = 0;
    try {
      WriteResultTable(statement, ResultLayout::Expanded, &bound);
    } catch (const HttpError& error) {
      status = error.Status();
    }
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(relieved, c.relieved) << c.what;
  }
}

}  // namespace
