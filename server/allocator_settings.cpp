/*
 * Sets the glibc allocator limits, and trims arenas on request.
 */
#include "allocator_settings.h"

#include <malloc.h>

void BoundAllocator() {
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeRequestBytes));
}

void ReturnFreedMemory() { malloc_trim(0); }
