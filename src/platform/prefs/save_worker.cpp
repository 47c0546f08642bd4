#include "platform/prefs/save_worker.h"

#include <cassert>
#include <utility>

namespace engine {

SaveWorker::SaveWorker(std::function<bool()> write) : write_(std::move(write)) {}

SaveWorker::~SaveWorker() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SaveWorker::Start() {
    assert(!busy_);
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
        finished_ = false;
    }
    busy_ = true;
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    else
        wake_.notify_one();
}

std::optional<bool> SaveWorker::Poll() {
    if (!busy_) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (!finished_) return std::nullopt;
    busy_ = false;
    return result_;
}

bool SaveWorker::Wait() {
    if (!busy_) return false;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    busy_ = false;
    return result_;
}

void SaveWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A requested write runs before a stop is honoured, so nothing started is lost.
        wake_.wait(lock, [this] { return requested_ || stop_; });
        if (!requested_) return;
        requested_ = false;
        lock.unlock();
        bool ok = false;
        try {
            ok = write_();
        } catch (...) {
            // A write that throws (out of memory) failed like any other; the thread goes on.
        }
        lock.lock();
        result_ = ok;
        finished_ = true;
        done_.notify_all();
    }
}

}  // namespace engine
