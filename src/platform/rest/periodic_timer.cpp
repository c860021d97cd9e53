/*
 * Runs a tick on one background thread, with a stopping_ flag guarded by the mutex. Start replaces
 * any previous thread; Stop sets the flag, wakes the thread and joins it. The tick runs with the
 * mutex released, so Stop can take the mutex while a tick is running.
 */
#include "platform/rest/periodic_timer.h"

#include <utility>

PeriodicTimer::~PeriodicTimer() { Stop(); }

void PeriodicTimer::Start(std::chrono::milliseconds period, std::function<void()> tick) {
  Stop();
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
    tick_ = std::move(tick);
  }
  thread_ = std::thread([this, period] { Run(period); });
}

void PeriodicTimer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool PeriodicTimer::Running() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && !stopping_;
}

void PeriodicTimer::Run(std::chrono::milliseconds period) {
  std::unique_lock lock(mutex_);
  auto next = std::chrono::steady_clock::now() + period;
  // The wait ends early only when stopping_ is set. The next period counts from the end of a tick,
  // so a 1000 ms period with a 300 ms tick fires every 1300 ms.
  while (!wake_.wait_until(lock, next, [this] { return stopping_; })) {
    lock.unlock();
    tick_();
    lock.lock();
    next = std::chrono::steady_clock::now() + period;
  }
}
