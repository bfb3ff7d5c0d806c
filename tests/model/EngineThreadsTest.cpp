// The engine's worker pool: every task runs once on a slot of its own
// thread, a job inside a job runs on its caller, and a task's exception
// reaches the caller after the others have ended.

#include "model/EngineThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Sets the thread count for one scope. The destructor puts it back to 0 even when a test leaves
// early, so the setting does not leak into later tests.
struct ThreadCount {
    explicit ThreadCount(int n) { SetMeshEngineThreads(n); }
    ~ThreadCount() { SetMeshEngineThreads(0); }
};

TEST(EngineThreads, EveryTaskRunsOnceAndASlotBelongsToOneThreadAtATime)
{
    for (int threads : {1, 2, 4, 0}) {
        SCOPED_TRACE(threads);
        ThreadCount count(threads);
        // Read back from the engine because the requested count may be 0, which cannot size the
        // slot table.
        const int slots = meshengine::EngineThreadCount();
        std::vector<std::atomic<int>> runs(500);
        std::vector<std::atomic<int>> inSlot(static_cast<std::size_t>(slots));
        std::atomic<bool> shared{false}, outside{false};
        meshengine::ParallelTasks(int(runs.size()), [&](int t, int slot) {
            // Must come before the indexing below, which would run past inSlot for a bad slot.
            if (slot < 0 || slot >= slots) {
                outside = true;
                return;
            }
            // fetch_add returns the old value, so anything but 0 means another task is still
            // inside this slot.
            if (inSlot[std::size_t(slot)].fetch_add(1) != 0) shared = true;
            ++runs[std::size_t(t)];
            // Yielding while the slot is marked gives other threads a chance to expose an overlap.
            std::this_thread::yield();
            inSlot[std::size_t(slot)].fetch_sub(1);
        });
        EXPECT_FALSE(outside);
        EXPECT_FALSE(shared);
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    }
}

TEST(EngineThreads, AJobInsideAJobRunsOnItsCaller)
{
    ThreadCount count(4);
    std::atomic<int> inner{0};
    meshengine::ParallelTasks(8, [&](int, int) {
        const std::thread::id self = std::this_thread::get_id();
        meshengine::ParallelTasks(5, [&](int, int slot) {
            // Counts an inner task only on the outer task's own thread and in slot 0; 8 outer
            // tasks times 5 inner ones must give 40.
            if (std::this_thread::get_id() == self && slot == 0) ++inner;
        });
    });
    EXPECT_EQ(inner.load(), 40);
}

TEST(EngineThreads, AThrowingTaskReachesTheCallerAndThePoolStaysUsable)
{
    ThreadCount count(4);
    std::atomic<int> ran{0};
    EXPECT_THROW(meshengine::ParallelTasks(64,
                                           [&](int t, int) {
                                               ++ran;
                                               if (t == 10) throw std::runtime_error("no memory");
                                           }),
                 std::runtime_error);
    // Tasks count themselves before the throw, so one is certain; how many of the 64 run is left
    // open.
    EXPECT_GE(ran.load(), 1);
    std::atomic<int> after{0};
    // A full second job shows that the exception left no worker stuck and no stale error behind.
    meshengine::ParallelTasks(64, [&](int, int) { ++after; });
    EXPECT_EQ(after.load(), 64);
}

}  // namespace
