/*
 * Keeps, for each account and address pair, its count of failures in a row and the time before
 * which its next attempt waits, in one map guarded by one mutex. Admit either returns that time or
 * lets the attempt through while moving the time forward for any attempt that comes meanwhile.
 * Failed counts a failure and sets the next time; Succeeded erases the pair. MakeRoom holds the
 * map near kMaxEntries, and it runs only before a new pair is inserted.
 */
#include "login_throttle.h"

#include <algorithm>

namespace {

// Accounts times addresses remembered at once; beyond it, expired delays are forgotten first.
constexpr size_t kMaxEntries = 100'000;

}  // namespace

LoginThrottle::LoginThrottle(Milliseconds firstDelay, Milliseconds maxDelay, std::function<Clock::time_point()> now)
    : firstDelay_(firstDelay), maxDelay_(std::max(firstDelay, maxDelay)), now_(std::move(now)) {}

LoginThrottle::Milliseconds LoginThrottle::Delay(int failures) const {
  Milliseconds delay = firstDelay_;
  // Doubling stops at the cap, so a large count cannot overflow. With 500 ms and 8 s: 1 failure
  // gives 500 ms, 3 give 2 s, 5 give 8 s, 9 give 8 s. A count of 0 or less gives the first delay.
  for (int i = 1; i < failures && delay < maxDelay_; ++i) delay *= 2;
  return std::min(delay, maxDelay_);
}

LoginThrottle::Clock::time_point LoginThrottle::Admit(const std::string& account, const std::string& address,
                                                      Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(Key(account, address));
  // A pair that has never failed, or was cleared, is admitted at once, and no entry is made for
  // it.
  if (found == entries_.end()) return now;
  Entry& entry = found->second;
  if (now < entry.NotBefore) return entry.NotBefore;
  // Until this attempt is decided, the others wait as long as its failure would make them.
  entry.NotBefore = now + Delay(entry.Failures + 1);
  return now;
}

LoginThrottle::Milliseconds LoginThrottle::Failed(const std::string& account, const std::string& address,
                                                  Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(Key(account, address));
  if (found == entries_.end()) {
    // Room is made only when a new pair is about to be inserted.
    MakeRoom(now);
    found = entries_.emplace(Key(account, address), Entry()).first;
  }
  Entry& entry = found->second;
  ++entry.Failures;
  const Milliseconds delay = Delay(entry.Failures);
  entry.NotBefore = now + delay;
  return delay;
}

void LoginThrottle::Succeeded(const std::string& account, const std::string& address) {
  std::lock_guard lock(mutex_);
  // Erasing a pair that has no entry changes nothing.
  entries_.erase(Key(account, address));
}

void LoginThrottle::MakeRoom(Clock::time_point now) {
  if (entries_.size() < kMaxEntries) return;
  // Expired pairs go first. If the map is still full, the one pair whose delay ends soonest is
  // erased; the map cannot be empty then, since its size is at least kMaxEntries.
  std::erase_if(entries_, [now](const auto& item) { return item.second.NotBefore < now; });
  if (entries_.size() < kMaxEntries) return;
  entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return a.second.NotBefore < b.second.NotBefore;
  }));
}
