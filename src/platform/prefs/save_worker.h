#pragma once
// The thread a preference store writes on, so no frame waits for the disk. One write at a time:
// the store starts one only when the last has been collected, and changes made meanwhile wait in
// the store, so any number of them cost one next write. The thread starts with the first write.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {

class SaveWorker {
  public:
    // `write` runs on the worker thread; true when the data is durable.
    explicit SaveWorker(std::function<bool()> write);
    ~SaveWorker();  // lets the write in flight finish, then stops the thread
    SaveWorker(const SaveWorker&) = delete;
    SaveWorker& operator=(const SaveWorker&) = delete;

    // Starts a write; only while !Busy().
    void Start();
    // A write was started and its result not yet collected.
    bool Busy() const { return busy_; }
    // The result once the write has finished (and Busy() ends); empty while it runs or when idle.
    std::optional<bool> Poll();
    // Blocks until the write in flight finishes; its result (false when idle: nothing was written).
    bool Wait();

  private:
    void Run();

    std::function<bool()> write_;
    std::mutex mutex_;
    std::condition_variable wake_;  // the worker: a write to do, or stop
    std::condition_variable done_;  // the store: the write finished
    bool requested_ = false, finished_ = false, result_ = false, stop_ = false;
    bool busy_ = false;  // main thread only
    std::thread thread_;
};

}  // namespace engine
