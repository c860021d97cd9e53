#pragma once
// Answers of list queries kept until the next write. An answer is given again only for the
// same SQL text, the same right to read, the same layout and the same write epoch (see
// WriteGate): never rows a session may not read, never rows older than the last committed
// write. Statements whose result can change without a write are not kept (the caller asks the
// authorizer).
//
// Memory: a kept answer holds its share of a budget of the cache's own, inside the budget of all
// answers, in place of its account's: what the cache keeps never counts against an account. The
// cache's budget counts its answers and those it gave up that are still being sent; when a new
// answer does not fit, the cache gives up every answer and keeps the new one only if it fits
// then. GiveUp lets the answers' budget take back what the cache holds before an answer is
// refused for want of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "access_rights.h"
#include "byte_budget.h"
#include "http_message.h"
#include "result_table.h"

class ListCache {
 public:
  static constexpr size_t kDefaultMaxBytes = size_t{64} << 20;

  // `answers`: the budget of all answers, which outlives the cache.
  explicit ListCache(ByteBudget& answers, size_t maxBytes = kDefaultMaxBytes) : budget_(maxBytes, answers) {}

  static std::string Key(std::string_view sql, const AccessRights& rights, ResultLayout layout);

  // The answer kept for `key` in `epoch`; nothing while a write runs (odd epoch).
  std::shared_ptr<const SharedBody> Find(const std::string& key, uint64_t epoch);
  // Keeps the answer of a query that started in `epoch`, unless a later epoch has been seen;
  // `answer` is shared with no one else yet. Kept, it holds the cache's share instead of its own.
  void Store(std::string key, uint64_t epoch, const std::shared_ptr<SharedBody>& answer);
  // Forgets every answer kept; true when there was one.
  bool GiveUp();

  // The bytes held in the cache's budget.
  size_t Bytes() const { return budget_.Used(); }

 private:
  // Forgets answers of an older epoch; false when `epoch` is older than the answers kept.
  bool Enter(uint64_t epoch);

  ByteBudget budget_;
  std::mutex mutex_;
  uint64_t epoch_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const SharedBody>> answers_;
};
