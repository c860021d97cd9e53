#pragma once
// A number of bytes that many holders share, such as the memory of request bodies or of
// answers across all connections. A holder takes a share before it holds the bytes and gives
// it back when it lets them go; a share beyond what is left is refused instead of granted.
// A budget may lie inside another: what it takes, the outer budget must grant as well.

#include <atomic>
#include <cstddef>

class ByteBudget {
 public:
  explicit ByteBudget(size_t limit) : limit_(limit) {}
  ByteBudget(size_t limit, ByteBudget& outer) : limit_(limit), outer_(&outer) {}
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  size_t Limit() const { return limit_; }
  size_t Used() const { return used_.load(std::memory_order_relaxed); }

  // Takes `bytes` when they fit; false, taking nothing, when they do not, also once Charge has
  // taken the budget past its limit.
  bool Take(size_t bytes) {
    size_t used = used_.load(std::memory_order_relaxed);
    do {
      if (used > limit_ || bytes > limit_ - used) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    if (outer_ && !outer_->Take(bytes)) {
      used_.fetch_sub(bytes, std::memory_order_relaxed);
      return false;
    }
    return true;
  }
  void Give(size_t bytes) {
    used_.fetch_sub(bytes, std::memory_order_relaxed);
    if (outer_) outer_->Give(bytes);
  }
  // Counts bytes already held, whether they fit or not.
  void Charge(size_t bytes) {
    used_.fetch_add(bytes, std::memory_order_relaxed);
    if (outer_) outer_->Charge(bytes);
  }

 private:
  const size_t limit_;
  ByteBudget* const outer_ = nullptr;
  std::atomic<size_t> used_{0};
};

// A holder's share of a budget, given back when the object goes.
class BudgetShare {
 public:
  BudgetShare() = default;
  explicit BudgetShare(ByteBudget& budget) : budget_(&budget) {}
  BudgetShare(BudgetShare&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.bytes_ = 0; }
  BudgetShare& operator=(BudgetShare&& other) noexcept {
    if (this != &other) {
      Release();
      budget_ = other.budget_;
      bytes_ = other.bytes_;
      other.bytes_ = 0;
    }
    return *this;
  }
  ~BudgetShare() { Release(); }

  size_t Bytes() const { return bytes_; }
  // Makes the share at least `bytes`; false when the budget cannot give the difference.
  bool GrowTo(size_t bytes) {
    if (bytes <= bytes_) return true;
    if (!budget_ || !budget_->Take(bytes - bytes_)) return false;
    bytes_ = bytes;
    return true;
  }
  // Gives back what the share holds beyond `bytes`.
  void ShrinkTo(size_t bytes) {
    if (bytes >= bytes_) return;
    budget_->Give(bytes_ - bytes);
    bytes_ = bytes;
  }
  void Release() {
    if (budget_ && bytes_ > 0) budget_->Give(bytes_);
    bytes_ = 0;
  }

 private:
  ByteBudget* budget_ = nullptr;
  size_t bytes_ = 0;
};
