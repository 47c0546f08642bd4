/*
 * Records what a suspended routine is waiting for. The type given to co_await picks an
 * await_transform overload, which fills the promise's wait and then suspends.
 */
#include "platform/engine/coroutine.h"

#include <exception>

#include "platform/engine/time.h"
#include "platform/log/log.h"

namespace engine {

void Coroutine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    try {
        // Rethrowing recovers the exception's type for the log. Once this function returns, the
        // routine goes to its final suspend.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Errorf("Coroutine: stopped by an exception: {}", e.what());
    } catch (...) {
        Log::Error("Coroutine: stopped by an exception");
    }
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
    // Stored as an end time, not a length: 0.5 seconds asked for at game time 10 gives 10.5.
    wait = {WaitKind::GameSeconds, Time::GameTime() + w.seconds, 0, {}};
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = {WaitKind::RealSeconds, Time::RealtimeSinceStartup() + w.seconds, 0, {}};
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    // The asking frame is kept so a later one can be told from it.
    wait = {WaitKind::NextFrame, 0.0, Time::FrameCount(), {}};
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(EndOfFrame) {
    wait = {WaitKind::EndOfFrame, 0.0, Time::FrameCount(), {}};
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    wait = {WaitKind::Until, 0.0, 0, std::move(w.condition)};
    return {};
}

}  // namespace engine
