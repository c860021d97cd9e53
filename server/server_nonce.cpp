#include "server_nonce.h"

#include <chrono>

#include "platform/rest/protocol/sha256.h"

namespace {

constexpr int64_t kWindowSeconds = 300;

}  // namespace

ServerNonce::ServerNonce() : secret_(protocol::RandomHex(32)) {}

int64_t ServerNonce::CurrentWindow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count() / kWindowSeconds;
}

std::string ServerNonce::OfWindow(int64_t window) const {
  return protocol::Sha256Hex(secret_ + ":" + std::to_string(window));
}

std::string ServerNonce::Current() const { return OfWindow(CurrentWindow()); }
