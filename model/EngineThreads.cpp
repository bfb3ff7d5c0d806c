// The mesh engine's worker pool (EngineThreads.h).

#include "model/EngineThreads.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int g_forcedThreads = 0;

int MachineThreads()
{
    static const int count = [] {
        if (const char* env = std::getenv("TOLVEX_ENGINE_THREADS")) {
            char* end = nullptr;
            const long n = std::strtol(env, &end, 10);
            if (end != env && n >= 1) return int(std::min<long>(n, 256));
        }
        const unsigned hw = std::thread::hardware_concurrency();
        return int(std::clamp<unsigned>(hw, 1, 64));
    }();
    return count;
}

// Workers wait for a job; a job hands out task numbers from one counter.
class Pool {
public:
    explicit Pool(int workers)
    {
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            stopping_.store(true);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    int Workers() const { return int(threads_.size()); }

    void Run(int tasks, int helpers, const std::function<void(int, int)>& task)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            task_ = &task;
            tasks_ = tasks;
            next_.store(0);
            helpers_ = std::min(helpers, Workers());
            busy_ = 0;
            joined_ = 0;
            ++job_;
        }
        posted_.store(job_, std::memory_order_release);
        wake_.notify_all();
        Take(task, tasks, 0);
        std::unique_lock<std::mutex> lock(mutex_);
        // Every helper that joined has left and no other will join.
        helpers_ = 0;
        if (busy_ != 0) {
            // The helpers are on their last tasks: wait for them awake a
            // little before sleeping on the condition.
            lock.unlock();
            SpinUntil([this] { return busy_.load(std::memory_order_acquire) == 0; });
            lock.lock();
        }
        done_.wait(lock, [this] { return busy_ == 0; });
        task_ = nullptr;
        std::exception_ptr failure;
        {
            std::lock_guard<std::mutex> failLock(failMutex_);
            failure.swap(failure_);
        }
        lock.unlock();
        if (failure) std::rethrow_exception(failure);
    }

private:
    // Spins until done() or about 0.5 ms have passed. The mutex-guarded
    // state stays the only word on a job: the spin only puts off sleeping.
    template <typename F>
    static void SpinUntil(F&& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500);
        for (int k = 0;; ++k) {
            if (done()) return;
            if ((k & 63) == 63 && std::chrono::steady_clock::now() >= until) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }

    // A task that throws (out of memory) ends its thread's share; the first
    // exception is raised again on the caller once every thread is done.
    void Take(const std::function<void(int, int)>& task, int tasks, int slot)
    {
        try {
            for (int t = next_.fetch_add(1); t < tasks; t = next_.fetch_add(1)) task(t, slot);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failMutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }

    void Work()
    {
        unsigned long long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (!stop_ && job_ == seen) {
                // A run posts its jobs close together (a pass has several):
                // stay awake a little for the next one, so that it starts on
                // every thread at once instead of after a wake-up each.
                lock.unlock();
                SpinUntil([&] { return posted_.load(std::memory_order_acquire) != seen || stopping_.load(); });
                lock.lock();
            }
            wake_.wait(lock, [&] { return stop_ || (job_ != seen && helpers_ > 0); });
            if (stop_) return;
            seen = job_;
            --helpers_;
            ++busy_;
            const int slot = ++joined_;
            const std::function<void(int, int)>* task = task_;
            const int tasks = tasks_;
            lock.unlock();
            Take(*task, tasks, slot);
            lock.lock();
            if (--busy_ == 0) done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* task_ = nullptr;
    int tasks_ = 0;
    std::atomic<int> next_{0};
    int helpers_ = 0;
    std::atomic<int> busy_{0};
    int joined_ = 0;  // helpers that joined the job: their slots are 1 .. joined_
    unsigned long long job_ = 0;
    // job_ and stop_ as the spinning threads read them without the mutex.
    std::atomic<unsigned long long> posted_{0};
    std::atomic<bool> stopping_{false};
    bool stop_ = false;
    std::mutex failMutex_;
    std::exception_ptr failure_;
};

Pool& ThePool()
{
    // Made once: a job runs on the caller and at most this many workers.
    static Pool pool(MachineThreads() - 1);
    return pool;
}

}  // namespace

namespace meshengine {

int EngineThreadCount() { return g_forcedThreads > 0 ? g_forcedThreads : MachineThreads(); }

void ParallelTasks(int tasks, const std::function<void(int, int)>& task)
{
    if (tasks <= 0) return;
    // A job asked for inside a job (or from a second thread while one runs)
    // runs on its own thread, in slot 0 of its own.
    static std::atomic<bool> running{false};
    const int threads = std::min(EngineThreadCount(), tasks);
    bool idle = false;
    if (threads <= 1 || !running.compare_exchange_strong(idle, true)) {
        for (int t = 0; t < tasks; ++t) task(t, 0);
        return;
    }
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(false); }
    } done{running};
    ThePool().Run(tasks, threads - 1, task);
}

namespace {
// Runs piece(at, bytes) over a large block in pieces on the engine's threads.
template <typename F>
void InPieces(std::size_t bytes, F&& piece)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    if (bytes <= kPiece) {
        if (bytes > 0) piece(std::size_t(0), bytes);
        return;
    }
    const int pieces = int((bytes + kPiece - 1) / kPiece);
    ParallelTasks(pieces, [&](int k, int) {
        const std::size_t at = std::size_t(k) * kPiece;
        piece(at, std::min(kPiece, bytes - at));
    });
}
}  // namespace

void ParallelCopy(void* destination, const void* source, std::size_t bytes)
{
    InPieces(bytes, [&](std::size_t at, std::size_t n) {
        std::memcpy(static_cast<char*>(destination) + at, static_cast<const char*>(source) + at, n);
    });
}

void ParallelFill(void* destination, int value, std::size_t bytes)
{
    InPieces(bytes, [&](std::size_t at, std::size_t n) { std::memset(static_cast<char*>(destination) + at, value, n); });
}

}  // namespace meshengine

void SetMeshEngineThreads(int threads) { g_forcedThreads = std::clamp(threads, 0, 64); }
int GetMeshEngineThreads() { return meshengine::EngineThreadCount(); }
