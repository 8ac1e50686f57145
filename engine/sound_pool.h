// The memory the sound-effect cache keeps its sounds in: one block taken
// from the sound layer at start-up and carved by an allocator of its own
// (best fit, splitting, merging of neighbours, a guard byte per block and a
// check that the blocks' sizes still add up to the whole pool). Blocks are
// linked by offsets into the pool, so a block's header is 12 bytes on every
// machine.
#pragma once

#include <cstdint>

// Header at the start of every block; the caller's bytes follow it and the
// block's last byte is its guard: POOL_GUARD_USED or POOL_GUARD_FREE.
#pragma pack(push, 1)
struct PoolBlock {
    int32_t size;   // of the whole block: header, caller's bytes and guard
    uint32_t next;  // offset of the next block of its list, kPoolNone at the end
    uint32_t prev;  // offset of the previous block, kPoolNone at the head
};
#pragma pack(pop)
static_assert(sizeof(PoolBlock) == 12, "a pool block's header is 12 bytes");

constexpr uint32_t kPoolNone = 0xFFFFFFFFu;
constexpr uint8_t POOL_GUARD_USED = 'w';
constexpr uint8_t POOL_GUARD_FREE = 'f';
// Header and guard byte around the caller's bytes.
constexpr int32_t kPoolOverhead = static_cast<int32_t>(sizeof(PoolBlock)) + 1;

extern uint8_t* gSfxPool;  // null while the pool is not set up

// Takes `size` bytes (plus 4) from the sound layer as one free block; false
// when the memory cannot be had or the size is too small for a block.
bool PoolInit(int32_t size);
void PoolRelease();
// The caller's bytes of a new block of n bytes; null when the pool is not set
// up, n is not positive, no free block holds n + 13 bytes, or the sizes of
// the blocks no longer add up to the pool's.
uint8_t* PoolAlloc(int32_t n);
// The same, zeroed.
uint8_t* PoolCalloc(int32_t count, int32_t size);
// Frees a block PoolAlloc gave and merges it with free neighbours; a block
// whose guard byte was overwritten is logged and left in use. Ends the
// program (ExitError) when the sizes then no longer add up.
void PoolFree(void* block);
// Size of the largest free block, header and guard included; 0 when none.
int32_t PoolLargestFree();
// Ends the program (ExitError) when the sizes of all blocks do not add up to the pool's.
void PoolCheck();
