/*
 * Creates each account's budget on first request, under the mutex, with the per-account limit and
 * tied to the shared total; no account gets the total.
 */
#include "account_budgets.h"

#include <cassert>

AccountBudgets::AccountBudgets(size_t limit, size_t accountLimit, size_t reserve)
    : total_(limit, reserve), accountLimit_(accountLimit) {
  assert(accountLimit <= limit && reserve <= limit);
}

ByteBudget& AccountBudgets::Of(std::optional<int64_t> account) {
  if (!account) return total_;
  std::lock_guard lock(mutex_);
  std::unique_ptr<ByteBudget>& budget = accounts_[*account];
  if (!budget) budget = std::make_unique<ByteBudget>(accountLimit_, total_);
  return *budget;
}
