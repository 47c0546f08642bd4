#include "platform/android/toast_queue.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/runtime.h"
#include "platform/engine/time.h"

namespace engine {
namespace {
struct State {
    std::mutex mutex;
    std::optional<std::string> text;
    float seconds = 0.0f;
    std::optional<double> shownAt;  // real time of the first frame that drew it
};
State& S() {
    static State s;
    return s;
}
// Real time restarts with each runtime, so a stamped start would mean nothing in the next one.
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] { ToastQueue::Clear(); }), true);
}  // namespace

void ToastQueue::Show(std::string text, float seconds) {
    std::lock_guard lock(S().mutex);
    S().text = std::move(text);
    S().seconds = seconds;
    S().shownAt.reset();
}

std::optional<ToastQueue::Toast> ToastQueue::Current() {
    std::lock_guard lock(S().mutex);
    auto& s = S();
    if (!s.text) return std::nullopt;
    double now = Time::RealtimeSinceStartup();
    if (!s.shownAt) s.shownAt = now;
    float elapsed = static_cast<float>(now - *s.shownAt);
    float remaining = s.seconds - elapsed;
    if (remaining <= 0.0f) {
        s.text.reset();
        return std::nullopt;
    }
    float alpha = std::clamp(std::min(elapsed, remaining) / FADE_SECONDS, 0.0f, 1.0f);
    return Toast{*s.text, remaining, alpha};
}

void ToastQueue::Clear() {
    std::lock_guard lock(S().mutex);
    S().text.reset();
    S().shownAt.reset();
}

}  // namespace engine
