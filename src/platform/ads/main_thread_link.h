#pragma once
// How a worker thread hands work to the main thread: through the runtime's main-thread queue,
// while a runtime is bound. Binding and unbinding take the same lock as posting, so a worker
// never posts into a runtime that is going away; work posted while unbound is dropped.
#include <functional>
#include <mutex>

namespace engine {

class Runtime;

class MainThreadLink {
  public:
    void Bind(Runtime* runtime);
    // False when no runtime is bound (the work is dropped).
    bool Post(std::function<void()> fn);

  private:
    std::mutex mutex_;
    Runtime* runtime_ = nullptr;
};

}  // namespace engine
