// The sound pool's allocator. Two doubly linked lists, free and used, hold
// every block; a block is pushed at the head of its list. Headers are read
// and written by copying (blocks start at any byte), and every offset found
// in a header is checked against the pool before it is followed, so a
// header overwritten by a careless caller cannot lead outside the pool.
#include "engine/sound_pool.h"

#include "foundation/debug.h"
#include "foundation/program.h"
#include "platform/audio.h"

#include <cstdio>
#include <cstring>

uint8_t* gSfxPool = nullptr;

namespace {

// The pool's size as set up; every block's size adds up to it.
int32_t gPoolSize = 0;
uint32_t gFreeHead = kPoolNone;
uint32_t gUsedHead = kPoolNone;

// Slack after the pool's blocks.
constexpr int32_t kPoolSlack = 4;
// A split leaves a free block only when it can hold at least a header.
constexpr int32_t kSplitMinimum = kPoolOverhead + static_cast<int32_t>(sizeof(PoolBlock));

// The block at `offset`; false when the offset or the size it gives leaves the pool.
bool ReadBlock(uint32_t offset, PoolBlock* block) {
    constexpr int32_t kHeader = static_cast<int32_t>(sizeof(PoolBlock));
    if (!gSfxPool || offset == kPoolNone || static_cast<int64_t>(offset) + kHeader > gPoolSize) return false;
    std::memcpy(block, gSfxPool + offset, sizeof(PoolBlock));
    // The smallest block is the header alone, split off the end of a larger one.
    return block->size >= kHeader && static_cast<int64_t>(offset) + block->size <= gPoolSize;
}

// More blocks than the pool can hold means a list runs in a circle.
int64_t MaxBlocks() { return gPoolSize / static_cast<int64_t>(sizeof(PoolBlock)) + 1; }

PoolBlock Block(uint32_t offset) {
    PoolBlock block{};
    std::memcpy(&block, gSfxPool + offset, sizeof(PoolBlock));
    return block;
}

void WriteBlock(uint32_t offset, const PoolBlock& block) { std::memcpy(gSfxPool + offset, &block, sizeof(PoolBlock)); }

void SetGuard(uint32_t offset, int32_t size, uint8_t guard) {
    gSfxPool[offset + static_cast<uint32_t>(size) - 1] = guard;
}

// A header can be read or written at the offset (links found in headers are
// checked before they are followed; a broken list shows in the pool's sum).
bool Linkable(uint32_t offset) {
    return offset != kPoolNone && static_cast<int64_t>(offset) + static_cast<int64_t>(sizeof(PoolBlock)) <= gPoolSize;
}

void Unlink(uint32_t offset, uint32_t* head) {
    const PoolBlock block = Block(offset);
    if (block.prev == kPoolNone) {
        *head = block.next;
    } else if (Linkable(block.prev)) {
        PoolBlock prev = Block(block.prev);
        prev.next = block.next;
        WriteBlock(block.prev, prev);
    }
    if (Linkable(block.next)) {
        PoolBlock next = Block(block.next);
        next.prev = block.prev;
        WriteBlock(block.next, next);
    }
}

void PushHead(uint32_t offset, uint32_t* head) {
    PoolBlock block = Block(offset);
    block.prev = kPoolNone;
    block.next = *head;
    WriteBlock(offset, block);
    if (Linkable(*head)) {
        PoolBlock first = Block(*head);
        first.prev = offset;
        WriteBlock(*head, first);
    }
    *head = offset;
}

// The sizes of one list's blocks added up; -1 when a header leads outside
// the pool or the list does not end.
int64_t ListSum(uint32_t head) {
    int64_t sum = 0;
    int64_t steps = MaxBlocks();
    for (uint32_t at = head; at != kPoolNone; --steps) {
        PoolBlock block{};
        if (steps <= 0 || !ReadBlock(at, &block)) return -1;
        sum += block.size;
        at = block.next;
    }
    return sum;
}

int64_t PoolSum() {
    const int64_t free = ListSum(gFreeHead);
    const int64_t used = ListSum(gUsedHead);
    return free < 0 || used < 0 ? -1 : free + used;
}

// One pass of the merging: the first free block that touches the freed block
// (at *offset) takes it in, or is taken in; false when none does.
bool MergeOnce(uint32_t* offset) {
    PoolBlock freed = Block(*offset);
    for (uint32_t at = gFreeHead; at != kPoolNone;) {
        PoolBlock block{};
        if (!ReadBlock(at, &block)) return false;
        if (at != *offset) {
            if (at + static_cast<uint32_t>(block.size) == *offset) {
                Unlink(*offset, &gFreeHead);
                block = Block(at);
                block.size += freed.size;
                WriteBlock(at, block);
                *offset = at;
                return true;
            }
            if (*offset + static_cast<uint32_t>(freed.size) == at) {
                Unlink(at, &gFreeHead);
                freed = Block(*offset);
                freed.size += block.size;
                WriteBlock(*offset, freed);
                return true;
            }
        }
        at = block.next;
    }
    return false;
}

}  // namespace

bool PoolInit(int32_t size) {
    PoolRelease();
    if (size < kPoolOverhead) return false;
    gSfxPool = static_cast<uint8_t*>(plat::AIL_mem_alloc_lock(static_cast<uint32_t>(size) + kPoolSlack));
    if (!gSfxPool) return false;
    gPoolSize = size;
    WriteBlock(0, PoolBlock{size, kPoolNone, kPoolNone});
    SetGuard(0, size, POOL_GUARD_FREE);
    gFreeHead = 0;
    gUsedHead = kPoolNone;
    return true;
}

void PoolRelease() {
    plat::AIL_mem_free_lock(gSfxPool);
    gSfxPool = nullptr;
    gPoolSize = 0;
    gFreeHead = kPoolNone;
    gUsedHead = kPoolNone;
}

uint8_t* PoolAlloc(int32_t n) {
    if (!gSfxPool || n <= 0 || gFreeHead == kPoolNone) return nullptr;
    const int64_t need = static_cast<int64_t>(n) + kPoolOverhead;
    uint32_t best = kPoolNone;
    int32_t bestSize = 0;
    int64_t steps = MaxBlocks();
    for (uint32_t at = gFreeHead; at != kPoolNone && steps > 0; --steps) {
        PoolBlock block{};
        if (!ReadBlock(at, &block)) return nullptr;
        if (block.size >= need && (best == kPoolNone || block.size < bestSize)) {
            best = at;
            bestSize = block.size;
        }
        at = block.next;
    }
    if (best == kPoolNone) return nullptr;

    Unlink(best, &gFreeHead);
    if (bestSize >= static_cast<int64_t>(n) + kSplitMinimum) {
        const auto taken = static_cast<int32_t>(need);
        const uint32_t rest = best + static_cast<uint32_t>(taken);
        WriteBlock(rest, PoolBlock{bestSize - taken, kPoolNone, kPoolNone});
        PushHead(rest, &gFreeHead);
        PoolBlock block = Block(best);
        block.size = taken;
        WriteBlock(best, block);
        bestSize = taken;
    }
    SetGuard(best, bestSize, POOL_GUARD_USED);
    PushHead(best, &gUsedHead);
    if (PoolSum() != gPoolSize) return nullptr;
    return gSfxPool + best + sizeof(PoolBlock);
}

uint8_t* PoolCalloc(int32_t count, int32_t size) {
    const int64_t n = static_cast<int64_t>(count) * size;
    if (count <= 0 || size <= 0 || n > INT32_MAX) return nullptr;
    uint8_t* block = PoolAlloc(static_cast<int32_t>(n));
    if (block) std::memset(block, 0, static_cast<size_t>(n));
    return block;
}

void PoolFree(void* pointer) {
    if (!pointer || !gSfxPool) return;
    const auto* p = static_cast<const uint8_t*>(pointer);
    PoolBlock block{};
    const bool inside = p >= gSfxPool + sizeof(PoolBlock) && p < gSfxPool + gPoolSize;
    const auto offset = inside ? static_cast<uint32_t>(p - gSfxPool - sizeof(PoolBlock)) : kPoolNone;
    if (!inside || !ReadBlock(offset, &block) ||
        gSfxPool[offset + static_cast<uint32_t>(block.size) - 1] != POOL_GUARD_USED) {
        DebugLog(0, "ERROR : corrupted mem block in free !!!\n");
        return;
    }
    SetGuard(offset, block.size, POOL_GUARD_FREE);
    Unlink(offset, &gUsedHead);
    PushHead(offset, &gFreeHead);
    uint32_t merged = offset;
    while (MergeOnce(&merged)) {}
    PoolCheck();
}

int32_t PoolLargestFree() {
    int32_t largest = 0;
    int64_t steps = MaxBlocks();
    for (uint32_t at = gFreeHead; at != kPoolNone && steps > 0; --steps) {
        PoolBlock block{};
        if (!ReadBlock(at, &block)) break;
        if (block.size > largest) largest = block.size;
        at = block.next;
    }
    return largest;
}

void PoolCheck() {
    const int64_t sum = PoolSum();
    if (sum == gPoolSize) return;
    char text[64];
    std::snprintf(text, sizeof text, "Bad memmory with check %i \n", static_cast<int>(sum));
    ExitError(text);
}
