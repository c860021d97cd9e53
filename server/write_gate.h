#pragma once
// Writes of all workers go through one lock, each in its own transaction; the counter of
// successful writes goes out as the Server-InternalState header.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "database.h"
#include "http_error.h"

class WriteGate {
 public:
  explicit WriteGate(std::chrono::milliseconds wait = std::chrono::seconds(20)) : wait_(wait) {}

  // Runs `work` inside one transaction of `db` while holding the lock; throws HttpError 408
  // when the lock is not obtained in time. Exceptions of `work` roll the transaction back.
  template <typename Work>
  void Run(Database& db, Work&& work) {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(wait_)) throw HttpError(408, {}, "write lock not obtained in time");
    InTransaction(db, std::forward<Work>(work));
    state_.fetch_add(1, std::memory_order_relaxed);
  }

  // Holds the lock around work that manages its own transactions (a batch).
  template <typename Work>
  void RunLocked(Work&& work) {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(wait_)) throw HttpError(408, {}, "write lock not obtained in time");
    work();
    state_.fetch_add(1, std::memory_order_relaxed);
  }

  uint32_t InternalState() const { return state_.load(std::memory_order_relaxed); }

 private:
  std::timed_mutex mutex_;
  std::chrono::milliseconds wait_;
  std::atomic<uint32_t> state_{0};
};
