#include "list_cache.h"

std::string ListCache::Key(std::string_view sql, const AccessRights& rights, ResultLayout layout) {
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
    bytes_ = 0;
    epoch_ = epoch;
  }
  return true;
}

std::shared_ptr<const SharedBody> ListCache::Find(const std::string& key, uint64_t epoch) {
  if (epoch % 2 != 0) return nullptr;
  std::lock_guard lock(mutex_);
  if (!Enter(epoch) || epoch != epoch_) return nullptr;
  const auto kept = answers_.find(key);
  return kept == answers_.end() ? nullptr : kept->second;
}

void ListCache::Store(std::string key, uint64_t epoch, std::shared_ptr<const SharedBody> answer) {
  if (epoch % 2 != 0) return;
  const size_t size = key.size() + answer->Text.size();
  if (size > maxBytes_) return;
  std::lock_guard lock(mutex_);
  if (!Enter(epoch)) return;
  if (bytes_ + size > maxBytes_) {
    answers_.clear();
    bytes_ = 0;
  }
  if (answers_.emplace(std::move(key), std::move(answer)).second) bytes_ += size;
}
