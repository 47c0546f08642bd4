/*
 * Keeps one map from type name to count for the whole program; Taken fills it, and Reset empties
 * it, also on each runtime reset.
 */
#include "runner/run_stats.h"

#include "platform/engine/runtime.h"

namespace {
// A function-local static is built on first use, so callers do not depend on the order in which
// files initialise their globals.
RunStats::Counts& Store() {
    static RunStats::Counts counts;
    return counts;
}
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] { RunStats::Reset(); }), true);
}  // namespace

void RunStats::Taken(std::string_view type) {
    Counts& c = Store();
    // The map's transparent comparator lets find take the view as it is; a string is built only
    // for a type's first entry.
    auto it = c.find(type);
    if (it == c.end())
        c.emplace(std::string(type), 1);
    else
        ++it->second;
}

void RunStats::Reset() {
    Store().clear();
}

int RunStats::Count(std::string_view type) {
    const Counts& c = Store();
    auto it = c.find(type);
    return it == c.end() ? 0 : it->second;
}

int RunStats::Total() {
    int n = 0;
    for (const auto& [type, count] : Store())
        n += count;
    return n;
}

const RunStats::Counts& RunStats::All() {
    return Store();
}
