#pragma once
// What every fuzz target shares: a quiet log (refusals are the expected outcome, and printing
// each one would slow the run tenfold) and a check that stops the run as a crash would.
#include <cstdlib>

#include "platform/log/log.h"

namespace fuzz {

inline void QuietLog() {
    // above every level: nothing reaches the console, captures still see everything
    engine::Log::SetMinLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
}

inline void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace fuzz
