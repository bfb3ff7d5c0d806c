#pragma once
// Memory: zero-filled blocks for pixel buffers, tables and mesh records.
//
// Stands in for: committed read-write virtual memory (VirtualAlloc with
// MEM_COMMIT, VirtualFree with MEM_RELEASE) and the movable global memory of
// the resampler. Blocks come zero-filled and are released explicitly with
// MemFree; the caller keeps ownership exactly as the original did.
//
// Does not emulate: reserving without committing, page protection, or the
// size query of a block.
//
// Tests can make the n-th allocation from now fail (MemFailNthAllocation), to
// drive the paths the program takes when memory runs out.

#include <cstddef>

// Zero-filled block of size bytes, or nullptr on failure (also for size 0).
void* MemAlloc(std::size_t size);
// Releases a block from MemAlloc; null is ignored.
void MemFree(void* block);

template <typename T>
T* MemAllocT(std::size_t count)
{
    return static_cast<T*>(MemAlloc(count * sizeof(T)));
}
// Frees and clears the pointer, as the program does before making a new block.
template <typename T>
void MemRelease(T*& block)
{
    MemFree(block);
    block = nullptr;
}

// Test hook: the n-th call of MemAlloc from now (1 = the next) fails; 0 turns it off.
void MemFailNthAllocation(int n);
// Number of MemAlloc calls since the process started (test diagnostics).
long MemAllocationCount();
