/*
 * One mutex guards the held, closed and completed state, and released_ wakes waiters. A Holder
 * takes the lock either at once (Try) or by waiting until a deadline. It bumps the epoch when it
 * takes the lock and again when it lets go. Refused Try attempts are counted, so a write in steps
 * can wait for them through GiveWay.
 */
#include "write_gate.h"

namespace {

// How long a write in steps waits for the writes refused during its last step to take the lock.
constexpr auto kGiveWay = std::chrono::milliseconds(200);

}  // namespace

WriteGate::Holder::Holder(WriteGate& gate, Acquire how, std::chrono::steady_clock::time_point deadline)
    : gate_(gate) {
  std::unique_lock lock(gate_.mutex_);
  if (how == Acquire::Try) {
    if (gate_.held_) {
      // Each refusal is counted so that a write in steps knows writes were turned away during its
      // step.
      gate_.refused_.fetch_add(1);
      throw WriteLockBusy();
    }
  } else if (!gate_.released_.wait_until(lock, deadline, [&] { return !gate_.held_ || gate_.closed_; }) ||
             gate_.closed_) {
    // On timeout or a closed gate, the holder is left without the lock and Holds() is false.
    return;
  }
  gate_.held_ = true;
  holds_ = true;
  ++gate_.epoch_;
}

WriteGate::Holder::~Holder() {
  if (!holds_) return;
  // The second bump makes the epoch even again before the lock is released.
  ++gate_.epoch_;
  {
    std::lock_guard lock(gate_.mutex_);
    gate_.held_ = false;
    ++gate_.completed_;
  }
  gate_.released_.notify_all();
  if (gate_.releaseListener_) gate_.releaseListener_();
}

void WriteGate::GiveWay(uint64_t refusedBefore) {
  // When nothing was refused since `refusedBefore`, there is no write to give way to, and no wait.
  if (refused_.load() == refusedBefore) return;
  std::unique_lock lock(mutex_);
  const uint64_t completedBefore = completed_;
  released_.wait_for(lock, kGiveWay, [&] { return completed_ != completedBefore || closed_; });
}

void WriteGate::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  released_.notify_all();
}
