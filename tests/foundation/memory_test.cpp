// Counted memory: sizes, the count, alignment and the refusal of sizes that
// cannot be counted.
#include "foundation/memory.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Checks that gMemInUse follows the allocations byte for byte. The counter is global and may not
// start at 0, so the tests that check it compare with a value taken at their start. Requests that
// yield null, whether empty or too large, must leave it unchanged.
TEST(Memory, EmptyRequestsGiveNothingAndCountNothing) {
    const uint32_t before = gMemInUse;
    EXPECT_EQ(MEM_ALLOC(0), nullptr);
    EXPECT_EQ(MEM_CALLOC(0, 16), nullptr);
    EXPECT_EQ(MEM_CALLOC(16, 0), nullptr);
    EXPECT_EQ(gMemInUse, before);
    MemFree(nullptr);
    EXPECT_EQ(gMemInUse, before);
}

TEST(Memory, BlocksAreCountedUntilFreed) {
    const uint32_t before = gMemInUse;
    void* a = MEM_ALLOC(1000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(gMemInUse, before + 1000);
    auto* b = static_cast<uint8_t*>(MEM_CALLOC(7, 9));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gMemInUse, before + 1000 + 63);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(b[i], 0) << i;
    std::memset(a, 0xAB, 1000);  // the whole payload is usable
    // MemFree gets only the pointer, yet the count drops by exactly 1000, so the block's size has
    // to be remembered from its allocation.
    MemFree(a);
    EXPECT_EQ(gMemInUse, before + 63);
    MemFree(b);
    EXPECT_EQ(gMemInUse, before);
}

TEST(Memory, BlocksAreAlignedForAnyType) {
    // Odd sizes such as 3 and 17 show that alignment does not depend on the size asked for.
    for (uint32_t size : {1u, 3u, 8u, 17u}) {
        void* block = MEM_ALLOC(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        MemFree(block);
    }
}

TEST(Memory, AnOverflowingProductIsRefused) {
    const uint32_t before = gMemInUse;
    const ExpectLogErrors expected{"we could not Calloc 65536 x 65536", "we could not Calloc 4294967295 x 2"};
    // In 32 bits this product wraps to 0 and the next one to 4294967294, so the check must come
    // before the multiplication is trusted.
    EXPECT_EQ(MEM_CALLOC(0x10000u, 0x10000u), nullptr) << "2^32 bytes do not fit the count";
    EXPECT_EQ(MEM_CALLOC(UINT32_MAX, 2), nullptr);
    EXPECT_EQ(gMemInUse, before);
}

}  // namespace
