#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Runs jobs on a few worker threads and gives their results back in the order
// the jobs were handed in; a job's exception comes back in place of its
// result. Where no thread can be started, each job runs as it is handed in.
// One thread hands in jobs and takes the results.
template <class Result> class TOrderedPool {
public:
    explicit TOrderedPool(unsigned AThreads) {
        try {
            for (unsigned i = 0; i < AThreads; ++i)
                FWorkers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads, or none: the jobs still run.
        }
    }
    // Jobs not yet begun are dropped; running ones are waited for.
    ~TOrderedPool() {
        {
            const std::lock_guard lock(FMutex);
            FStopping = true;
            FJobs.clear();
        }
        FWake.notify_all();
    }
    TOrderedPool(const TOrderedPool&) = delete;
    TOrderedPool& operator=(const TOrderedPool&) = delete;

    template <class Job> void Submit(Job&& AJob) {
        std::packaged_task<Result()> task(std::forward<Job>(AJob));
        FResults.push_back(task.get_future());
        if (FWorkers.empty()) {
            task();
            return;
        }
        {
            const std::lock_guard lock(FMutex);
            FJobs.push_back(std::move(task));
        }
        FWake.notify_one();
    }

    // How many results are still to be taken.
    size_t Waiting() const { return FResults.size(); }

    // The result of the oldest job not yet taken, once it is done.
    Result TakeNext() {
        std::future<Result> next = std::move(FResults.front());
        FResults.pop_front();
        return next.get();
    }

private:
    void Work() {
        for (;;) {
            std::packaged_task<Result()> task;
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [this] { return FStopping || !FJobs.empty(); });
                if (FStopping)
                    return;
                task = std::move(FJobs.front());
                FJobs.pop_front();
            }
            task();
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::packaged_task<Result()>> FJobs; // handed in, not yet begun
    bool FStopping = false;
    std::deque<std::future<Result>> FResults; // the submitting thread's alone
    std::vector<std::jthread> FWorkers;       // last, so that they are joined first
};
