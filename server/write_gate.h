#pragma once
// Writes of all workers go through one lock, each in its own transaction; the counter of
// successful writes goes out as the Server-InternalState header. The epoch counts the starts and
// ends of writes: odd while one runs, and changed by every write, committed or not.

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
    const EpochScope epoch(epoch_);
    InTransaction(db, std::forward<Work>(work));
    state_.fetch_add(1, std::memory_order_relaxed);
  }

  // Holds the lock around work that manages its own transactions (a batch).
  template <typename Work>
  void RunLocked(Work&& work) {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(wait_)) throw HttpError(408, {}, "write lock not obtained in time");
    const EpochScope epoch(epoch_);
    work();
    state_.fetch_add(1, std::memory_order_relaxed);
  }

  uint32_t InternalState() const { return state_.load(std::memory_order_relaxed); }
  uint64_t Epoch() const { return epoch_.load(); }

 private:
  class EpochScope {
   public:
    explicit EpochScope(std::atomic<uint64_t>& epoch) : epoch_(epoch) { ++epoch_; }
    ~EpochScope() { ++epoch_; }
    EpochScope(const EpochScope&) = delete;
    EpochScope& operator=(const EpochScope&) = delete;

   private:
    std::atomic<uint64_t>& epoch_;
  };

  std::timed_mutex mutex_;
  std::chrono::milliseconds wait_;
  std::atomic<uint32_t> state_{0};
  std::atomic<uint64_t> epoch_{0};
};
