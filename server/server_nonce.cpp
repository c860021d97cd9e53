/*
 * Each nonce is the SHA-256 hex of this instance's random secret, ":" and the window number, so it
 * changes every 300 seconds and differs after a restart.
 */
#include "server_nonce.h"

#include "platform/rest/protocol/sha256.h"

namespace {

constexpr int64_t kWindowSeconds = 300;

}  // namespace

ServerNonce::ServerNonce(std::function<Clock::time_point()> now)
    : secret_(protocol::RandomHex(32)), now_(std::move(now)) {}

int64_t ServerNonce::CurrentWindow() const {
  return std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count() / kWindowSeconds;
}

std::string ServerNonce::OfWindow(int64_t window) const {
  return protocol::Sha256Hex(secret_ + ":" + std::to_string(window));
}

std::string ServerNonce::Current() const { return OfWindow(CurrentWindow()); }
