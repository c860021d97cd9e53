#include "sessions.h"

#include <algorithm>

#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/sha256.h"
#include "platform/rest/protocol/url_signature.h"

namespace {

// A timestamp may lag the newest one accepted by this many 256 ms units (5 s).
constexpr uint32_t kTimestampTolerance = 20;

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

SessionStore::SessionStore()
    : SessionStore(Clock::now, [] { return UpperCase(protocol::RandomHex(32)); },
                   static_cast<uint32_t>(std::stoul(protocol::RandomHex(4), nullptr, 16))) {}

SessionStore::SessionStore(std::function<Clock::time_point()> now, std::function<std::string()> newKeyText,
                           uint32_t firstCounter)
    : counter_(firstCounter & 0x7fffffff), now_(std::move(now)), newKeyText_(std::move(newKeyText)) {}

bool SessionStore::Expired(const Entry& entry, Clock::time_point now) const {
  return now - entry.LastAccess > std::chrono::minutes(entry.Value.TimeoutMinutes);
}

void SessionStore::DropExpired(Clock::time_point now) {
  std::erase_if(sessions_, [&](const auto& item) { return Expired(item.second, now); });
}

std::pair<Session, std::string> SessionStore::Open(const SessionUser& user) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  DropExpired(now);
  uint32_t id = 0;
  do {
    counter_ = (counter_ + 1) & 0x7fffffff;
    id = counter_ ^ 77;
  } while (id <= 1 || sessions_.contains(id));
  const std::string result = std::to_string(id) + "+" + newKeyText_();
  Session session{id, protocol::SessionPrivateKey(result, user.PasswordHashHexa), user.UserId, user.LogonName,
                  user.GroupId, user.Rights, user.TimeoutMinutes};
  sessions_[id] = Entry{session, 0, now};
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
    if (dropExpired) sessions_.erase(found);
    return nullptr;
  }
  const uint32_t oldest = entry.NewestTimestamp - kTimestampTolerance;
  if (static_cast<int32_t>(oldest) >= 0 && signature->Timestamp < oldest) return nullptr;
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
  entry->NewestTimestamp = std::max(entry->NewestTimestamp, timestamp);
  entry->LastAccess = now;
  return entry->Value;
}

std::optional<int64_t> SessionStore::SignedBy(std::string_view url) {
  std::lock_guard lock(mutex_);
  uint32_t timestamp = 0;
  const Entry* entry = FindSigned(url, timestamp, now_(), false);
  if (!entry) return std::nullopt;
  return entry->Value.UserId;
}

void SessionStore::Close(uint32_t sessionId) {
  std::lock_guard lock(mutex_);
  sessions_.erase(sessionId);
}

bool SessionStore::HasOpenSession(int64_t userId) {
  std::lock_guard lock(mutex_);
  DropExpired(now_());
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [&](const auto& item) { return item.second.Value.UserId == userId; });
}
