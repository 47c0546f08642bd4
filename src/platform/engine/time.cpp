/*
 * Holds the shared time state and measures real time from its recorded start, giving 0 without a
 * clock.
 */
#include "platform/engine/time.h"

#include <chrono>

namespace engine {

Time::State Time::s;

double SystemClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Time::RealtimeSinceStartup() {
    return s.clock ? s.clock->Now() - s.startReal : 0.0;
}

}  // namespace engine
