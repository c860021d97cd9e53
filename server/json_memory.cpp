/*
 * Counts every block the JSON reader and document take against a JsonMemory, and gives the count
 * back when the block is freed. Each malloc block starts with a head that records its owner and
 * its counted size, so that the static Free, which receives only the pointer, can return the exact
 * amount. The count is taken before the memory is allocated and undone if malloc fails.
 */
#include "json_memory.h"

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "http_error.h"

namespace {

// Before each block; its size keeps the block aligned as malloc aligns.
struct alignas(std::max_align_t) BlockHead {
  JsonMemory* Owner;
  size_t Bytes;  // what the owner counts for the block, this head included
};

BlockHead* HeadOf(void* block) { return static_cast<BlockHead*>(block) - 1; }

}  // namespace

void JsonMemory::Take(size_t bytes) {
  // When the share cannot grow, the kind of failure decides the answer. The comparison is true
  // when this share plus `bytes` would pass the whole limit, which no waiting could fix.
  if (share_.GrowTo(share_.Bytes() + bytes)) return;
  if (bytes > limit_ - share_.Bytes()) {
    // limit_ >> 20 gives whole mebibytes: a limit of 64 << 20 shows as "64 MB".
    throw HttpError(413, "Reading the JSON body would take more than " + std::to_string(limit_ >> 20) + " MB",
                    "JSON body too large to read");
  }
  throw HttpError(503, "The server is reading too many large JSON bodies; try again later", "JSON budget spent");
}

void* CountedJsonAllocator::Malloc(size_t size) {
  assert(memory_);
  // A zero-size request takes and counts nothing; Free accepts the null it returns.
  if (size == 0) return nullptr;
  // A 100-byte request counts 100 bytes plus the head, e.g. 116 where the head is 16 bytes.
  const size_t bytes = sizeof(BlockHead) + size;
  memory_->Take(bytes);
  void* raw = std::malloc(bytes);
  if (!raw) {
    // The count is given back so that it never exceeds what is actually held.
    memory_->Give(bytes);
    throw std::bad_alloc();
  }
  auto* head = static_cast<BlockHead*>(raw);
  *head = BlockHead{memory_, bytes};
  return head + 1;
}

void* CountedJsonAllocator::Realloc(void* original, size_t originalSize, size_t newSize) {
  if (!original) return Malloc(newSize);
  if (newSize == 0) {
    Free(original);
    return nullptr;
  }
  // Shrinking keeps the block and its full count.
  if (newSize <= originalSize) return original;
  // The new block is counted before the old one is given back, so both count for a moment. If
  // Malloc throws, the original stays valid and counted.
  void* grown = Malloc(newSize);
  std::memcpy(grown, original, originalSize);
  Free(original);
  return grown;
}

void CountedJsonAllocator::Free(void* block) {
  if (!block) return;
  BlockHead* head = HeadOf(block);
  // Free is static, so the owner comes from the head and not from memory_.
  head->Owner->Give(head->Bytes);
  std::free(head);
}
