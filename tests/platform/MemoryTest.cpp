/*
 * Checks that the allocator zero-fills its blocks and can be told to fail one chosen request, and
 * that the colour and rectangle helpers keep their byte order and edges.
 */
#include "platform/Memory.h"
#include "platform/WinTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(Memory, BlocksAreZeroFilledAndNthAllocationFails)
{
    unsigned char* a = MemAllocT<unsigned char>(4096);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(a[i], 0);
    MemRelease(a);
    EXPECT_EQ(a, nullptr);

    // Counting starts here, not at the earlier block: request 1 succeeds, 2 fails and 3 succeeds
    // again.
    MemFailNthAllocation(2);
    void* first = MemAlloc(16);
    void* second = MemAlloc(16);
    void* third = MemAlloc(16);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    MemFree(first);
    MemFree(third);
    MemFree(nullptr);
    EXPECT_EQ(MemAlloc(0), nullptr);
}

TEST(WinTypes, ColourAndRectRules)
{
    // Red is the lowest byte, so 1, 2, 3 packs as 03 02 01.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetRValue(RGB(10, 20, 30)), 10);
    EXPECT_EQ(GetBValue(RGB(10, 20, 30)), 30);
    // Right and bottom lie outside the rectangle: 6 - 2 = 4 and 6 - 3 = 3.
    EXPECT_EQ(Rect(2, 3, 6, 6).Width(), 4);
    EXPECT_EQ(Rect(2, 3, 6, 6).Height(), 3);
}

}  // namespace
