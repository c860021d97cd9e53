#pragma once
// A byte budget that all accounts share, of which one account holds a part at most, so that
// one account's large bodies or answers leave room for every other account's; the last part
// of the total is kept for accounts that hold little (see ByteBudget), so that however many
// accounts hold their part, another's small requests are served.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "byte_budget.h"

class AccountBudgets {
 public:
  // `accountLimit` and `reserve` are at most `limit`.
  AccountBudgets(size_t limit, size_t accountLimit, size_t reserve = 0);
  AccountBudgets(const AccountBudgets&) = delete;
  AccountBudgets& operator=(const AccountBudgets&) = delete;

  ByteBudget& Total() { return total_; }
  size_t AccountLimit() const { return accountLimit_; }
  // The budget of `account`, inside the total; for no account, the total itself. Lives as
  // long as this object.
  ByteBudget& Of(std::optional<int64_t> account);

 private:
  ByteBudget total_;
  const size_t accountLimit_;
  std::mutex mutex_;
  std::unordered_map<int64_t, std::unique_ptr<ByteBudget>> accounts_;
};
