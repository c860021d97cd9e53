/*
 * Checks ByteBudget and BudgetShare against tables of steps and compares Used after each one. Take
 * asks for bytes and may be refused, Give returns them, and Charge adds them without asking.
 * BudgetShare holds a slice of one budget that only grows through GrowTo, and it returns the slice
 * on move, on assignment over it and when destroyed. A budget built over another passes its
 * takings on, and the outer one keeps a reserve that only inner budgets holding little may draw
 * on.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "byte_budget.h"

namespace {

// Only Take reports a result; Give and Charge are checked through Used alone.
enum class Op { Take, Give, Charge };

struct Step {
  Op op;
  size_t bytes;
  bool granted;  // for Take
  size_t used;   // after the step
};

struct Case {
  const char* what;
  size_t limit;
  std::vector<Step> steps;
};

TEST(ByteBudget, RefusesWheneverTheTotalWouldPassTheLimit) {
  // In the fifth case Charge lifts usage to 150 with no check, so even Take(0) is refused while
  // usage stays above 100. Giving back 60 leaves 90, where 11 more would make 101 and 10 more
  // makes exactly 100.
  const Case cases[] = {
      {"up to the limit", 100, {{Op::Take, 60, true, 60}, {Op::Take, 40, true, 100}, {Op::Take, 1, false, 100}}},
      {"beyond the limit at once", 100, {{Op::Take, 101, false, 0}, {Op::Take, 100, true, 100}}},
      {"given back, taken again", 100, {{Op::Take, 100, true, 100}, {Op::Give, 30, true, 70}, {Op::Take, 31, false, 70},
                                        {Op::Take, 30, true, 100}}},
      {"charged past the limit", 100, {{Op::Take, 100, true, 100}, {Op::Charge, 8, true, 108},
                                       {Op::Take, 1000000, false, 108}, {Op::Take, 1, false, 108}}},
      {"charged past the limit, then given back below it", 100,
       {{Op::Charge, 150, true, 150}, {Op::Take, 0, false, 150}, {Op::Give, 60, true, 90}, {Op::Take, 11, false, 90},
        {Op::Take, 10, true, 100}}},
      {"a size that would wrap", 100, {{Op::Take, 1, true, 1}, {Op::Take, SIZE_MAX, false, 1}}},
  };
  for (const Case& c : cases) {
    ByteBudget budget(c.limit);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      switch (step.op) {
        case Op::Take: EXPECT_EQ(budget.Take(step.bytes), step.granted) << c.what << ", step " << i; break;
        case Op::Give: budget.Give(step.bytes); break;
        case Op::Charge: budget.Charge(step.bytes); break;
      }
      // Checked after refused takes too, so a refusal must leave usage as it was.
      EXPECT_EQ(budget.Used(), step.used) << c.what << ", step " << i;
    }
  }
}

TEST(BudgetShare, GrowsShrinksAndGivesBackWhenItGoes) {
  ByteBudget budget(100);
  {
    BudgetShare share(budget);
    EXPECT_TRUE(share.GrowTo(70));
    // GrowTo to a smaller size succeeds without shrinking the share.
    EXPECT_TRUE(share.GrowTo(40)) << "already that large";
    EXPECT_EQ(share.Bytes(), 70u);
    BudgetShare other(budget);
    // The 70 already held plus 31 would make 101, over the limit of 100.
    EXPECT_FALSE(other.GrowTo(31));
    EXPECT_EQ(other.Bytes(), 0u) << "a refused growth takes nothing";
    share.ShrinkTo(50);
    EXPECT_EQ(budget.Used(), 50u);
    EXPECT_TRUE(other.GrowTo(31));
    BudgetShare moved(std::move(share));
    EXPECT_EQ(moved.Bytes(), 50u);
    EXPECT_EQ(share.Bytes(), 0u);
    // other held 31 before this; it gives them back and takes over moved's 50, leaving 50 in use.
    other = std::move(moved);
    EXPECT_EQ(budget.Used(), 50u) << "the share assigned over gave its bytes back";
  }
  // All three shares are gone here, and the two moved from held nothing.
  EXPECT_EQ(budget.Used(), 0u);
}

// A reserve of 40 in a budget of 100: inner budgets that hold more than 10 take from the first
// 60 only; those that hold 10 at most, with what they take, from the whole.
TEST(ByteBudget, KeepsItsReserveForInnerBudgetsThatHoldLittle) {
  struct InnerStep {
    int inner;
    size_t bytes;
    bool granted;
    size_t outerUsed;  // after the step
  };
  ByteBudget outer(100, 40);
  ASSERT_EQ(outer.SmallHolding(), 10u);
  std::vector<std::unique_ptr<ByteBudget>> inner;
  // Each inner budget has its own limit of 100 and draws on outer.
  for (int i = 0; i < 5; ++i) inner.push_back(std::make_unique<ByteBudget>(100, outer));
  const InnerStep steps[] = {
      {0, 50, true, 50},  {0, 10, true, 60},  {0, 1, false, 60},  // a large holder stops before the reserve
      {1, 11, false, 60},                                         // more than a small holding at once
      {1, 6, true, 66},   {1, 4, true, 70},   {1, 1, false, 70},  // a small holding, then no longer small
      {2, 10, true, 80},  {3, 10, true, 90},  {4, 10, true, 100}, {4, 0, true, 100},
      {2, 1, false, 100},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const InnerStep& step = steps[i];
    EXPECT_EQ(inner[static_cast<size_t>(step.inner)]->Take(step.bytes), step.granted) << "step " << i;
    EXPECT_EQ(outer.Used(), step.outerUsed) << "step " << i;
  }
  // The test expects outer usage to fall back to 40, so 20 more reaches only 60, outside the
  // reserve, even though inner 0 then holds more than a small holding.
  inner[0]->Give(60);
  EXPECT_TRUE(inner[0]->Take(20)) << "room below the reserve again";
}

}  // namespace
