#pragma once
// Writes of all workers go through one lock, each in its own transaction; the counter of
// successful writes goes out as the Server-InternalState header. The epoch counts the starts and
// ends of writes: odd while one runs, and changed by every write, committed or not.
//
// A single write never waits for the lock: one that finds it held throws WriteLockBusy, and its
// request is handled again when a write lets the lock go (the release listener), without holding
// a worker meanwhile. A write in steps (a batch,
// whose reading is too costly to repeat) waits for the lock, and between its steps first gives
// way to the writes refused during its last step.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "database.h"
#include "http_error.h"

// The write lock is held by another write.
struct WriteLockBusy {};

class WriteGate {
 public:
  // Runs `work` inside one transaction of `db` while holding the lock; throws WriteLockBusy
  // when another write holds it. Exceptions of `work` roll the transaction back.
  template <typename Work>
  void Run(Database& db, Work&& work) {
    const Holder holder(*this, Acquire::Try);
    InTransaction(db, std::forward<Work>(work));
    holder.Succeeded();
  }

  // A write in steps, each holding the lock: a step after the first gives way to the writes
  // refused meanwhile; each waits for the lock until `deadline` (false when it passed) or until
  // the gate closes (false).
  class Steps {
   public:
    explicit Steps(WriteGate& gate) : gate_(gate) {}
    template <typename Work>
    bool Run(std::chrono::steady_clock::time_point deadline, Work&& work) {
      if (started_) gate_.GiveWay(refusedBefore_);
      refusedBefore_ = gate_.refused_.load();
      const Holder holder(gate_, Acquire::WaitUntil, deadline);
      started_ = true;
      if (!holder.Holds()) return false;
      work();
      holder.Succeeded();
      return true;
    }

   private:
    WriteGate& gate_;
    bool started_ = false;
    uint64_t refusedBefore_ = 0;
  };

  // On stop: writes in steps stop before their next step.
  void Close();
  // Called, from the writing thread, after each write lets the lock go; set before any write.
  void SetReleaseListener(std::function<void()> listener) { releaseListener_ = std::move(listener); }

  uint32_t InternalState() const { return state_.load(std::memory_order_relaxed); }
  // Writes refused so far because another write held the lock.
  uint64_t Refused() const { return refused_.load(); }
  uint64_t Epoch() const { return epoch_.load(); }

 private:
  enum class Acquire { Try, WaitUntil };

  // Holds the lock, and the epoch odd, while it lives.
  class Holder {
   public:
    Holder(WriteGate& gate, Acquire how,
           std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Holds() const { return holds_; }
    void Succeeded() const { gate_.state_.fetch_add(1, std::memory_order_relaxed); }

   private:
    WriteGate& gate_;
    bool holds_ = false;
  };

  // Waits, briefly, until a write has run that was refused after `refusedBefore` was read.
  void GiveWay(uint64_t refusedBefore);

  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  bool closed_ = false;
  uint64_t completed_ = 0;  // writes that ended, under mutex_
  std::atomic<uint64_t> refused_{0};
  std::atomic<uint32_t> state_{0};
  std::atomic<uint64_t> epoch_{0};
  std::function<void()> releaseListener_;
};
