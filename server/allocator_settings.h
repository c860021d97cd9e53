#pragma once
// How freed memory goes back to the system. glibc's allocator gives each thread that allocates
// under contention an arena of its own and keeps what is freed there, and raises its threshold
// for mapping large blocks by themselves up to 32 MB as such blocks are freed: after large
// requests, memory freed long ago would stay resident in every worker's arena.

#include <cstddef>

// A request body from this size on is large.
inline constexpr size_t kLargeRequestBytes = size_t{1} << 20;

// Before the first thread starts: two arenas at most, and every block of kLargeRequestBytes or
// more mapped by itself, so that it goes back to the system when freed.
void BoundAllocator();
// Gives back to the system the free pages of every arena; after a large request.
void ReturnFreedMemory();
