/*
 * Wraps calloc and free, with a shared call counter and a countdown that makes one chosen
 * allocation fail.
 */
#include "platform/Memory.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<int> g_failCountdown{0};
std::atomic<long> g_allocations{0};
}  // namespace

void* MemAlloc(std::size_t size)
{
    // Counted before the other checks, so failed and zero-size calls count too.
    g_allocations.fetch_add(1);
    int n = g_failCountdown.load();
    if (n > 0) {
        g_failCountdown.store(n - 1);
        if (n == 1) return nullptr;
    }
    if (size == 0) return nullptr;
    return std::calloc(1, size);
}

void MemFree(void* block) { std::free(block); }

void MemFailNthAllocation(int n) { g_failCountdown.store(n < 0 ? 0 : n); }

long MemAllocationCount() { return g_allocations.load(); }
