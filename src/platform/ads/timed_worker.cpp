/*
 * After adds a job under the lock and wakes the thread; Run picks the earliest one, sleeps until
 * it is due and runs it. Every wake starts the search again, so a sooner job added meanwhile goes
 * first.
 */
#include "platform/ads/timed_worker.h"

#include <algorithm>

namespace engine {

TimedWorker::TimedWorker() : thread_([this] { Run(); }) {}

TimedWorker::~TimedWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TimedWorker::After(double seconds, std::function<void()> job) {
    auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(0.0, seconds)));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({due, nextOrder_++, std::move(job)});
    }
    wake_.notify_all();
}

void TimedWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
            // Equal due times run in the order they were added.
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (first->due > Clock::now()) {
            // A copy: the list may grow (and move) while this thread waits unlocked.
            const Clock::time_point due = first->due;
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> fn = std::move(first->fn);
        jobs_.erase(first);
        // Unlocked while the job runs, so the job may call After and other threads need not wait
        // for it.
        lock.unlock();
        fn();
        lock.lock();
    }
}

}  // namespace engine
