#pragma once
// Slows the guessing of passwords. After a failed login, the next attempt on that account from
// that client address is checked only after a delay, twice as long after each further failure
// up to a cap; a successful login clears it. Other accounts and other addresses are not slowed,
// and nobody is locked out beyond the delay.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Milliseconds = std::chrono::milliseconds;

  // `now` is the clock of the attempts' times; tests give their own.
  LoginThrottle(Milliseconds firstDelay, Milliseconds maxDelay, std::function<Clock::time_point()> now = Clock::now);

  Clock::time_point Now() const { return now_(); }

  // When an attempt on `account` from `address` may be checked. No later than `now`: check it
  // now; attempts arriving meanwhile wait until it is decided. Later: ask again at that time.
  Clock::time_point Admit(const std::string& account, const std::string& address, Clock::time_point now);
  // Counts a failed attempt; returns the delay now imposed on the next one.
  Milliseconds Failed(const std::string& account, const std::string& address, Clock::time_point now);
  void Succeeded(const std::string& account, const std::string& address);

  // The delay after `failures` failures in a row.
  Milliseconds Delay(int failures) const;

 private:
  struct Entry {
    int Failures = 0;
    Clock::time_point NotBefore;
  };
  using Key = std::pair<std::string, std::string>;

  void MakeRoom(Clock::time_point now);

  const Milliseconds firstDelay_;
  const Milliseconds maxDelay_;
  const std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::map<Key, Entry> entries_;
};
