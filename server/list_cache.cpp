/*
 * Keeps answers in one map guarded by one mutex, all tagged with the epoch last entered. A newer
 * epoch clears the map and an older one is refused, so answers of different epochs never mix. A
 * stored answer takes a share of the cache's own budget; when that share does not fit, the map is
 * cleared once and the share is asked for again.
 */
#include "list_cache.h"

#include <utility>

std::string ListCache::Key(std::string_view sql, const AccessRights& rights, ResultLayout layout) {
  // The leading letter keeps the compact and expanded answers of the same query apart.
  std::string key = layout == ResultLayout::Compact ? "c" : "e";
  key += rights.ReadKey();
  key += '\n';
  key += sql;
  return key;
}

bool ListCache::Enter(uint64_t epoch) {
  if (epoch < epoch_) return false;
  if (epoch > epoch_) {
    answers_.clear();
    epoch_ = epoch;
  }
  return true;
}

std::shared_ptr<const SharedBody> ListCache::Find(const std::string& key, uint64_t epoch) {
  // An odd epoch means a write is running, so nothing is given.
  if (epoch % 2 != 0) return nullptr;
  std::lock_guard lock(mutex_);
  if (!Enter(epoch) || epoch != epoch_) return nullptr;
  const auto kept = answers_.find(key);
  return kept == answers_.end() ? nullptr : kept->second;
}

void ListCache::Store(std::string key, uint64_t epoch, const std::shared_ptr<SharedBody>& answer) {
  if (epoch % 2 != 0) return;
  // The key and the text's capacity are counted, so the size covers what the buffer holds and not
  // only the bytes used. An answer larger than the whole budget is refused before locking and
  // empties nothing.
  const size_t size = key.size() + answer->Text.capacity();
  if (size > budget_.Limit()) return;
  std::lock_guard lock(mutex_);
  if (!Enter(epoch) || answers_.contains(key)) return;
  BudgetShare share(budget_);
  // Clearing frees the shares of kept answers, but answers still being sent keep theirs, so the
  // second try can still fail.
  if (!share.GrowTo(size)) {
    answers_.clear();
    if (!share.GrowTo(size)) return;
  }
  // Moving the cache's share into the answer replaces the share it held until now.
  answer->Share = std::move(share);
  answers_.emplace(std::move(key), answer);
}

bool ListCache::GiveUp() {
  std::lock_guard lock(mutex_);
  const bool held = !answers_.empty();
  answers_.clear();
  return held;
}
