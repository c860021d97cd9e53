#pragma once
// Answers of list queries kept until the next write. An answer is given again only for the
// same SQL text, the same right to read, the same layout and the same write epoch (see
// WriteGate): never rows a session may not read, never rows older than the last committed
// write. Statements whose result can change without a write are not kept (the caller asks the
// authorizer). At most a fixed number of bytes: the cache is emptied when a new answer would
// not fit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "access_rights.h"
#include "http_message.h"
#include "result_table.h"

class ListCache {
 public:
  static constexpr size_t kDefaultMaxBytes = size_t{64} << 20;

  explicit ListCache(size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  static std::string Key(std::string_view sql, const AccessRights& rights, ResultLayout layout);

  // The answer kept for `key` in `epoch`; nothing while a write runs (odd epoch).
  std::shared_ptr<const SharedBody> Find(const std::string& key, uint64_t epoch);
  // Keeps the answer of a query that started in `epoch`, unless a later epoch has been seen.
  void Store(std::string key, uint64_t epoch, std::shared_ptr<const SharedBody> answer);

 private:
  // Forgets answers of an older epoch; false when `epoch` is older than the answers kept.
  bool Enter(uint64_t epoch);

  std::mutex mutex_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  uint64_t epoch_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const SharedBody>> answers_;
};
