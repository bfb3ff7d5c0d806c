// The mesh engine's worker pool (EngineThreads.h).

#include "model/EngineThreads.h"

#include <algorithm>
#include <cstring>
#include <atomic>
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
        wake_.notify_all();
        Take(task, tasks, 0);
        std::unique_lock<std::mutex> lock(mutex_);
        // Every helper that joined has left and no other will join.
        helpers_ = 0;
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
    int busy_ = 0;
    int joined_ = 0;  // helpers that joined the job: their slots are 1 .. joined_
    unsigned long long job_ = 0;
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

void ParallelCopy(void* destination, const void* source, std::size_t bytes)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    if (bytes <= kPiece) {
        if (bytes > 0) std::memcpy(destination, source, bytes);
        return;
    }
    const int pieces = int((bytes + kPiece - 1) / kPiece);
    ParallelTasks(pieces, [&](int piece, int) {
        const std::size_t at = std::size_t(piece) * kPiece;
        std::memcpy(static_cast<char*>(destination) + at, static_cast<const char*>(source) + at,
                    std::min(kPiece, bytes - at));
    });
}

}  // namespace meshengine

void SetMeshEngineThreads(int threads) { g_forcedThreads = std::clamp(threads, 0, 64); }
int GetMeshEngineThreads() { return meshengine::EngineThreadCount(); }
