#pragma once
// A number of bytes that many holders share, such as the memory of request bodies or of
// answers across all connections. A holder takes a share before it holds the bytes and gives
// it back when it lets them go; a share beyond what is left is refused instead of granted.
// A budget may lie inside another: what it takes, the outer budget must grant as well.
//
// An outer budget may keep a reserve: the last `reserve` bytes of its limit go only to inner
// budgets that hold little (a quarter of the reserve at most, with what they take), so that
// however many inner budgets hold much, one that holds nothing is still served.

#include <atomic>
#include <cstddef>

class ByteBudget {
 public:
  explicit ByteBudget(size_t limit, size_t reserve = 0) : limit_(limit), reserve_(reserve < limit ? reserve : limit) {}
  ByteBudget(size_t limit, ByteBudget& outer) : limit_(limit), outer_(&outer) {}
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  size_t Limit() const { return limit_; }
  size_t Used() const { return used_.load(std::memory_order_relaxed); }
  // What is left below the limit.
  size_t Room() const {
    const size_t used = Used();
    return used < limit_ ? limit_ - used : 0;
  }
  // The most an inner budget may hold and still take from the reserve.
  size_t SmallHolding() const { return reserve_ / 4; }

  // Takes `bytes` when they fit; false, taking nothing, when they do not, also once Charge has
  // taken the budget past its limit.
  bool Take(size_t bytes) { return TakeWithin(bytes, limit_); }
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
  // Take for an inner budget that will hold `innerHolding` with these bytes.
  bool TakeFor(size_t bytes, size_t innerHolding) {
    return TakeWithin(bytes, innerHolding <= SmallHolding() ? limit_ : limit_ - reserve_);
  }
  bool TakeWithin(size_t bytes, size_t limit) {
    size_t used = used_.load(std::memory_order_relaxed);
    do {
      if (used > limit || bytes > limit - used) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    if (outer_ && !outer_->TakeFor(bytes, used + bytes)) {
      used_.fetch_sub(bytes, std::memory_order_relaxed);
      return false;
    }
    return true;
  }

  const size_t limit_;
  const size_t reserve_ = 0;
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
  // The budget the share is of; nullptr for none.
  ByteBudget* Budget() const { return budget_; }
  // Makes the share at least `bytes`; false when the budget cannot give the difference.
  bool GrowTo(size_t bytes) {
    if (bytes <= bytes_) return true;
    if (!budget_ || !budget_->Take(bytes - bytes_)) return false;
    bytes_ = bytes;
    return true;
  }
  // Makes the share at least `bytes` whether the budget has room or not, for bytes already held.
  void ChargeTo(size_t bytes) {
    if (bytes <= bytes_ || !budget_) return;
    budget_->Charge(bytes - bytes_);
    bytes_ = bytes;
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
