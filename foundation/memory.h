// Counted memory: one count of the bytes the program holds (gMemInUse) and a
// 100 MiB cap on it. The cap never refuses an allocation; it decides when the
// least recently drawn shape surfaces are thrown away to make room (they are
// reloaded from the archive when next drawn).
#pragma once

#include <cstdint>

namespace plat {
class Surface;
}
struct ShapeTable;

// Bytes counted now: live MemAlloc/MemCalloc payloads, the start-up work
// surfaces (not the primary surface and its back buffer), object save-unders
// and every loaded shape surface.
extern uint32_t gMemInUse;
constexpr uint32_t kMemoryCap = 104857600u;  // 100 MiB

// A block of `size` bytes, or null for size 0 or when the allocator fails.
// `line` and `file` name the caller's source position.
void* MemAlloc(uint32_t size, int32_t line, const char* file);
// A zeroed block of count x size bytes; null for a zero count or size, an
// overflowing product or an allocator failure.
void* MemCalloc(uint32_t count, uint32_t size, int32_t line, const char* file);
// Gives back a block of MemAlloc or MemCalloc; null does nothing.
void MemFree(void* block);

// Releases least recently used shape surfaces until `bytes` more fit under the
// cap, screen pictures first; stops when nothing is left to release.
void ReserveMemory(uint32_t bytes);
// One table's share of the search of ReserveMemory: an entry drawn earlier
// than the oldest seen so far becomes the candidate.
void FindOldestShape(ShapeTable* table);

// Pitch x height as a lock of the whole surface reports it; 0 for null or a
// failed lock.
uint32_t GetSurfaceMemSize(plat::Surface* surface);

#define MEM_ALLOC(size)         MemAlloc((size), __LINE__, __FILE__)
#define MEM_CALLOC(count, size) MemCalloc((count), (size), __LINE__, __FILE__)
