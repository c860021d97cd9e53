#pragma once
// The memory of a client's JSON while the server reads it and keeps what it read: a JSON text
// grows many times over as a document (a two-byte number becomes a sixteen-byte value, on the
// reader's stack first), so every block the reader and the document take is counted in a
// share of a budget shared by all requests, and given back when freed.

#include <cstddef>

#include "byte_budget.h"

class JsonMemory {
 public:
  explicit JsonMemory(ByteBudget& budget) : share_(budget), limit_(budget.Limit()) {}
  JsonMemory(const JsonMemory&) = delete;
  JsonMemory& operator=(const JsonMemory&) = delete;

  size_t Bytes() const { return share_.Bytes(); }
  // Counts `bytes` more. Throws HttpError 413 when the share would pass the whole budget, 503
  // when the other requests hold too much of it for now; nothing is taken then.
  void Take(size_t bytes);
  void Give(size_t bytes) { share_.ShrinkTo(share_.Bytes() - bytes); }

 private:
  BudgetShare share_;
  size_t limit_;
};

// RapidJSON's allocator concept over malloc, each block counted in a JsonMemory: a block
// carries its owner and size before it, so that the static Free can give it back.
class CountedJsonAllocator {
 public:
  static const bool kNeedFree = true;

  // RapidJSON makes one when it is given none; the server always gives one.
  CountedJsonAllocator() = default;
  explicit CountedJsonAllocator(JsonMemory& memory) : memory_(&memory) {}

  void* Malloc(size_t size);
  void* Realloc(void* original, size_t originalSize, size_t newSize);
  static void Free(void* block);

 private:
  JsonMemory* memory_ = nullptr;
};
