#pragma once
// The server nonce of the login's first round trip: 64 lower-case hex digits derived from a
// secret drawn at start and the current 5-minute window of UTC time. A proof made with the
// nonce of the current or the previous window is accepted.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class ServerNonce {
 public:
  using Clock = std::chrono::system_clock;

  // `now`: the UTC clock the windows are counted on, the system clock but in tests.
  explicit ServerNonce(std::function<Clock::time_point()> now = Clock::now);

  std::string Current() const;
  // The nonces a proof may be made with: the current window's and the previous one's.
  std::string OfWindow(int64_t window) const;
  int64_t CurrentWindow() const;

 private:
  std::string secret_;
  std::function<Clock::time_point()> now_;
};
