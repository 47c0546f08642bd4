/*
 * Forwards work to the bound runtime's queue; the lock is held through PostToMainThread, so Bind
 * waits for a post in progress.
 */
#include "platform/ads/main_thread_link.h"

#include "platform/engine/runtime.h"

namespace engine {

void MainThreadLink::Bind(Runtime* runtime) {
    std::lock_guard<std::mutex> lock(mutex_);
    runtime_ = runtime;
}

bool MainThreadLink::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!runtime_) return false;
    runtime_->PostToMainThread(std::move(fn));
    return true;
}

}  // namespace engine
