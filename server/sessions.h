#pragma once
// The open sessions: created by a successful login, found again by the session_signature
// parameter that ends every later URL, closed by the client or after the group's idle
// timeout. One account holds a fixed number of sessions at most: its login beyond them closes
// its session closest to expiry. Expired sessions are dropped in the order they expire, without
// a walk over the others.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "access_rights.h"

struct Session {
  uint32_t Id = 0;
  uint32_t PrivateKey = 0;  // crc32(result text || password hash)
  int64_t UserId = 0;
  std::string LogonName;
  int64_t GroupId = 0;
  AccessRights Rights;
  int TimeoutMinutes = 60;
};

struct SessionUser {
  int64_t UserId = 0;
  std::string LogonName;
  std::string PasswordHashHexa;
  int64_t GroupId = 0;
  AccessRights Rights;
  int TimeoutMinutes = 60;
};

class SessionStore {
 public:
  using Clock = std::chrono::steady_clock;

  // Session IDs from a random counter, private key texts of 64 random upper-case hex digits;
  // `perAccount` sessions of one account at most.
  explicit SessionStore(size_t perAccount);
  // The same, on the clock `now` of the idle timeouts.
  SessionStore(size_t perAccount, std::function<Clock::time_point()> now);
  // `now` is the clock of the idle timeouts, `newKeyText` makes the private key texts, and the
  // first session's ID is (firstCounter + 1) XOR 77.
  SessionStore(std::function<Clock::time_point()> now, std::function<std::string()> newKeyText,
               uint32_t firstCounter, size_t perAccount);

  // Opens a session and returns it with the login answer's "result" text "<id>+<key text>".
  std::pair<Session, std::string> Open(const SessionUser& user);
  // The session whose valid signature ends `url` (the target without its leading "/");
  // refreshes its idle timer and newest timestamp. Nothing for a missing, malformed, forged or
  // stale signature, or an unknown or expired session.
  std::optional<Session> Authenticate(std::string_view url);
  // The open session `sessionId`, refreshed, for a request whose signature Authenticate
  // accepted when it arrived; nothing when the session has ended or expired since.
  std::optional<Session> Resume(uint32_t sessionId);
  // The account of the session whose valid signature ends `url`, as Authenticate finds it, but
  // without refreshing the session.
  std::optional<int64_t> SignedBy(std::string_view url);
  // The open session `sessionId` takes `timeoutMinutes`, its group's idle timeout as it is now,
  // counted from now.
  void SetTimeout(uint32_t sessionId, int timeoutMinutes);
  void Close(uint32_t sessionId);
  bool HasOpenSession(int64_t userId);

 private:
  struct Entry {
    Session Value;
    uint32_t NewestTimestamp = 0;
    Clock::time_point Expiry;  // the last access and the group's timeout
  };
  // Sessions in the order they expire, with their IDs.
  using ExpiryOrder = std::set<std::pair<Clock::time_point, uint32_t>>;

  static bool Expired(const Entry& entry, Clock::time_point now) { return now > entry.Expiry; }
  void Insert(const Session& session, Clock::time_point now);
  void Touch(Entry& entry, Clock::time_point now);
  void Remove(uint32_t sessionId);
  // The unexpired session whose valid signature ends `url`, with the signature's timestamp; an
  // expired one is forgotten when `dropExpired`.
  Entry* FindSigned(std::string_view url, uint32_t& timestamp, Clock::time_point now, bool dropExpired);
  void DropExpired(Clock::time_point now);

  std::mutex mutex_;
  std::unordered_map<uint32_t, Entry> sessions_;
  ExpiryOrder byExpiry_;
  std::unordered_map<int64_t, ExpiryOrder> byAccount_;
  size_t perAccount_;
  uint32_t counter_ = 0;
  std::function<Clock::time_point()> now_;
  std::function<std::string()> newKeyText_;
};
