/*
 * Keeps the texts in one vector whose positions are their indexes; only run-free texts enter the
 * lookup map, so Intern reuses a plain text while repeated texts read from the file stay separate
 * entries.
 */
#include "platform/xls/string_pool.h"

namespace xls {

uint32_t StringPool::AddRead(RichText text) {
  uint32_t index = uint32_t(entries_.size());
  if (text.runs.empty()) plainIndex_.try_emplace(text.text, index);
  entries_.push_back(std::move(text));
  return index;
}

uint32_t StringPool::Intern(std::string_view text) {
  auto found = plainIndex_.find(text);
  if (found != plainIndex_.end()) return found->second;
  uint32_t index = uint32_t(entries_.size());
  entries_.push_back({std::string(text), {}});
  plainIndex_.emplace(std::string(text), index);
  return index;
}

}  // namespace xls
