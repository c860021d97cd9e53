#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account_budgets.h"
#include "list_cache.h"

namespace {

constexpr uint64_t kEpoch = 2;

// A small list answer of `bytes` built for `account`, counted in its share of the answers'
// budget.
std::shared_ptr<SharedBody> Answer(AccountBudgets& answers, int64_t account, size_t bytes) {
  auto body = std::make_shared<SharedBody>();
  body->Text.assign(bytes, 'x');
  body->Share = BudgetShare(answers.Of(account));
  body->Share.ChargeTo(body->Text.capacity());
  return body;
}

std::string KeyOf(int query) { return ListCache::Key("select " + std::to_string(query), AccessRights(), ResultLayout::Expanded); }

// What the cache keeps counts in the budget of all answers, never in its account's part, and
// what it gives up is counted until the last connection sending it lets it go.
TEST(ListCache, KeepsAnswersInItsOwnShareOfTheAnswersBudget) {
  AccountBudgets answers(1 << 20, 1 << 19);
  ListCache cache(answers.Total(), 1 << 16);
  auto sent = Answer(answers, 1, 1000);
  cache.Store(KeyOf(1), kEpoch, sent);
  EXPECT_EQ(cache.Find(KeyOf(1), kEpoch), sent);
  EXPECT_EQ(answers.Of(1).Used(), 0u) << "the account holds nothing for its kept answer";
  EXPECT_GE(cache.Bytes(), 1000u);
  EXPECT_EQ(answers.Total().Used(), cache.Bytes());

  EXPECT_TRUE(cache.GiveUp());
  EXPECT_EQ(cache.Find(KeyOf(1), kEpoch), nullptr);
  EXPECT_GE(cache.Bytes(), 1000u) << "still being sent";
  sent.reset();
  EXPECT_EQ(cache.Bytes(), 0u);
  EXPECT_EQ(answers.Total().Used(), 0u);
  EXPECT_FALSE(cache.GiveUp()) << "nothing kept";
}

// However many answers are stored, the cache holds its own limit at most; when the budget of
// all answers has no room, the cache gives up what it keeps, and an answer that finds no room
// even then is not kept and keeps its account's share.
TEST(ListCache, StaysWithinItsLimitAndGivesWayToTheAnswersBudget) {
  AccountBudgets answers(1 << 20, 1 << 20);
  ListCache cache(answers.Total(), 1 << 16);
  for (int i = 0; i < 100; ++i) {
    cache.Store(KeyOf(i), kEpoch, Answer(answers, i % 3, 5000));
    EXPECT_NE(cache.Find(KeyOf(i), kEpoch), nullptr) << i << ": the newest answer is kept";
    EXPECT_LE(cache.Bytes(), size_t{1} << 16) << i;
  }
  BudgetShare others(answers.Of(7));
  ASSERT_TRUE(others.GrowTo(answers.Total().Room()));
  cache.Store(KeyOf(100), kEpoch, Answer(answers, 8, 100));
  EXPECT_NE(cache.Find(KeyOf(100), kEpoch), nullptr) << "kept in place of the older answers";
  EXPECT_EQ(cache.Find(KeyOf(99), kEpoch), nullptr);

  EXPECT_TRUE(cache.GiveUp());
  ASSERT_TRUE(others.GrowTo(others.Bytes() + answers.Total().Room()));
  const auto unkept = Answer(answers, 8, 100);
  cache.Store(KeyOf(101), kEpoch, unkept);
  EXPECT_EQ(cache.Find(KeyOf(101), kEpoch), nullptr);
  EXPECT_EQ(cache.Bytes(), 0u);
  EXPECT_EQ(answers.Of(8).Used(), unkept->Text.capacity());
}

}  // namespace
