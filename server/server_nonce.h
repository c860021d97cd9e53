#pragma once
// The server nonce of the login's first round trip: 64 lower-case hex digits derived from a
// secret drawn at start and the current 5-minute window of UTC time. A proof made with the
// nonce of the current or the previous window is accepted.

#include <cstdint>
#include <string>
#include <string_view>

class ServerNonce {
 public:
  ServerNonce();

  std::string Current() const;
  // The nonces a proof may be made with: the current window's and the previous one's.
  std::string OfWindow(int64_t window) const;
  static int64_t CurrentWindow();

 private:
  std::string secret_;
};
