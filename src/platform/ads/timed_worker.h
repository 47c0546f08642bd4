#pragma once
// One thread that runs jobs after a delay, in due order; what an ad SDK's own thread does.
// The destructor drops jobs not yet due and joins.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class TimedWorker {
  public:
    TimedWorker();
    ~TimedWorker();
    TimedWorker(const TimedWorker&) = delete;
    TimedWorker& operator=(const TimedWorker&) = delete;

    void After(double seconds, std::function<void()> job);

  private:
    using Clock = std::chrono::steady_clock;
    struct Job {
        Clock::time_point due;
        long order;
        std::function<void()> fn;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job> jobs_;
    long nextOrder_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
