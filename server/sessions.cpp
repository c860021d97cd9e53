/*
 * Keeps each open session in a map by ID and in two sets of (expiry, ID) pairs, one over all
 * sessions and one per account, which Insert, Touch and Remove keep in step. Each public method
 * holds the mutex; Open and HasOpenSession first drop expired sessions from the front of the
 * global set. Authenticate and SignedBy share FindSigned to match a signed URL.
 */
#include "sessions.h"

#include <algorithm>

#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/sha256.h"
#include "platform/rest/protocol/url_signature.h"

namespace {

// A timestamp may lag the newest one accepted by this many 256 ms units (5 s).
constexpr uint32_t kTimestampTolerance = 20;

// Only ASCII a to z change, so hex digits a to f become A to F and every other byte stays.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

SessionStore::SessionStore(size_t perAccount) : SessionStore(perAccount, Clock::now) {}

SessionStore::SessionStore(size_t perAccount, std::function<Clock::time_point()> now)
    : SessionStore(std::move(now), [] { return UpperCase(protocol::RandomHex(32)); },
                   static_cast<uint32_t>(std::stoul(protocol::RandomHex(4), nullptr, 16)), perAccount) {}

// A limit of 0 is treated as 1, and the counter is cut to 31 bits, the range Open keeps it in.
SessionStore::SessionStore(std::function<Clock::time_point()> now, std::function<std::string()> newKeyText,
                           uint32_t firstCounter, size_t perAccount)
    : perAccount_(std::max<size_t>(perAccount, 1)),
      counter_(firstCounter & 0x7fffffff),
      now_(std::move(now)),
      newKeyText_(std::move(newKeyText)) {}

void SessionStore::Insert(const Session& session, Clock::time_point now) {
  const Clock::time_point expiry = now + std::chrono::minutes(session.TimeoutMinutes);
  sessions_[session.Id] = Entry{session, 0, expiry};
  byExpiry_.emplace(expiry, session.Id);
  byAccount_[session.UserId].emplace(expiry, session.Id);
}

void SessionStore::Touch(Entry& entry, Clock::time_point now) {
  const uint32_t id = entry.Value.Id;
  ExpiryOrder& own = byAccount_[entry.Value.UserId];
  // The old pair must leave both sets before Expiry changes, or a stale entry would stay for
  // DropExpired or eviction to act on.
  byExpiry_.erase({entry.Expiry, id});
  own.erase({entry.Expiry, id});
  entry.Expiry = now + std::chrono::minutes(entry.Value.TimeoutMinutes);
  byExpiry_.emplace(entry.Expiry, id);
  own.emplace(entry.Expiry, id);
}

void SessionStore::Remove(uint32_t sessionId) {
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) return;
  const Entry& entry = found->second;
  byExpiry_.erase({entry.Expiry, sessionId});
  // Relies on Insert having filed every stored session under its account; an emptied account set
  // is erased, which HasOpenSession counts on.
  const auto own = byAccount_.find(entry.Value.UserId);
  own->second.erase({entry.Expiry, sessionId});
  if (own->second.empty()) byAccount_.erase(own);
  sessions_.erase(found);
}

// The set is ordered by expiry, so the loop stops at the first pair not yet past.
void SessionStore::DropExpired(Clock::time_point now) {
  while (!byExpiry_.empty() && byExpiry_.begin()->first < now) Remove(byExpiry_.begin()->second);
}

std::pair<Session, std::string> SessionStore::Open(const SessionUser& user) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  DropExpired(now);
  uint32_t id = 0;
  // Skips IDs 0, 1 and those in use. Example: counter 75 becomes 76, ID 76 XOR 77 = 1, skipped; 77
  // gives ID 0, skipped; 78 gives ID 3.
  do {
    counter_ = (counter_ + 1) & 0x7fffffff;
    id = counter_ ^ 77;
  } while (id <= 1 || sessions_.contains(id));
  const std::string result = std::to_string(id) + "+" + newKeyText_();
  Session session{id, protocol::SessionPrivateKey(result, user.PasswordHashHexa), user.UserId, user.LogonName,
                  user.GroupId, user.Rights, user.TimeoutMinutes};
  // The account is looked up again on each pass because Remove erases its set once empty, leaving
  // the old iterator dangling.
  for (auto own = byAccount_.find(user.UserId); own != byAccount_.end() && own->second.size() >= perAccount_;
       own = byAccount_.find(user.UserId)) {
    Remove(own->second.begin()->second);
  }
  Insert(session, now);
  return {session, result};
}

SessionStore::Entry* SessionStore::FindSigned(std::string_view url, uint32_t& timestamp, Clock::time_point now,
                                              bool dropExpired) {
  const auto signature = protocol::ParseSessionSignature(url);
  if (!signature) return nullptr;
  const auto found = sessions_.find(signature->SessionId);
  if (found == sessions_.end()) return nullptr;
  Entry& entry = found->second;
  if (Expired(entry, now)) {
    if (dropExpired) Remove(found->first);
    return nullptr;
  }
  // With newest 100, oldest is 80: 79 is refused, 80 accepted. While newest is below 20 the
  // subtraction wraps to a negative int32_t and no lag is checked.
  const uint32_t oldest = entry.NewestTimestamp - kTimestampTolerance;
  if (static_cast<int32_t>(oldest) >= 0 && signature->Timestamp < oldest) return nullptr;
  // Recomputes the signature from the private key, the timestamp text and the signed part.
  if (protocol::UrlSignature(entry.Value.PrivateKey, signature->TimestampHex, signature->SignedPart) !=
      signature->Signature) {
    return nullptr;
  }
  timestamp = signature->Timestamp;
  return &entry;
}

std::optional<Session> SessionStore::Authenticate(std::string_view url) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  uint32_t timestamp = 0;
  Entry* entry = FindSigned(url, timestamp, now, true);
  if (!entry) return std::nullopt;
  // max keeps an older timestamp, accepted within the tolerance, from lowering the bound.
  entry->NewestTimestamp = std::max(entry->NewestTimestamp, timestamp);
  Touch(*entry, now);
  return entry->Value;
}

std::optional<Session> SessionStore::Resume(uint32_t sessionId) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) return std::nullopt;
  if (Expired(found->second, now)) {
    Remove(sessionId);
    return std::nullopt;
  }
  Touch(found->second, now);
  return found->second.Value;
}

std::optional<int64_t> SessionStore::SignedBy(std::string_view url) {
  std::lock_guard lock(mutex_);
  uint32_t timestamp = 0;
  // Passing false leaves an expired session in place, so the store is not changed.
  const Entry* entry = FindSigned(url, timestamp, now_(), false);
  if (!entry) return std::nullopt;
  return entry->Value.UserId;
}

void SessionStore::SetTimeout(uint32_t sessionId, int timeoutMinutes) {
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) return;
  found->second.Value.TimeoutMinutes = timeoutMinutes;
  Touch(found->second, now_());
}

void SessionStore::Close(uint32_t sessionId) {
  std::lock_guard lock(mutex_);
  Remove(sessionId);
}

bool SessionStore::HasOpenSession(int64_t userId) {
  std::lock_guard lock(mutex_);
  DropExpired(now_());
  return byAccount_.contains(userId);
}
