#include "platform/physics/trigger_tracker.h"

#include <algorithm>
#include <iterator>

namespace engine::physics_detail {

namespace {
void SortUnique(std::vector<ColliderId>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

void TriggerTracker::Update(ColliderId mover, std::vector<ColliderId> now,
                            const std::vector<ColliderId>& touched, std::vector<TriggerEvent>& out) {
    SortUnique(now);
    auto it = overlaps_.find(mover);
    static const std::vector<ColliderId> kNone;
    const std::vector<ColliderId>& before = it != overlaps_.end() ? it->second : kNone;
    auto in = [](const std::vector<ColliderId>& v, ColliderId t) {
        return std::binary_search(v.begin(), v.end(), t);
    };

    std::vector<ColliderId> exits;
    std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(exits));
    for (const ColliderId& t : exits)
        out.push_back({TriggerEventType::Exit, t, mover});

    std::vector<ColliderId> met = touched;
    SortUnique(met);
    // Overlapping without being met on the way: the trigger came to the mover.
    for (const ColliderId& t : now)
        if (!in(before, t) && !in(met, t)) out.push_back({TriggerEventType::Enter, t, mover});
    std::vector<ColliderId> reported;
    for (const ColliderId& t : touched) {
        if (in(before, t) || std::find(reported.begin(), reported.end(), t) != reported.end()) continue;
        reported.push_back(t);
        out.push_back({TriggerEventType::Enter, t, mover});
        if (!in(now, t)) out.push_back({TriggerEventType::Exit, t, mover});
    }

    if (now.empty()) {
        if (it != overlaps_.end()) overlaps_.erase(it);
    } else if (it != overlaps_.end()) {
        it->second = std::move(now);
    } else {
        overlaps_.emplace(mover, std::move(now));
    }
}

void TriggerTracker::DropMover(ColliderId mover, bool reportExits, std::vector<TriggerEvent>& out) {
    auto it = overlaps_.find(mover);
    if (it == overlaps_.end()) return;
    if (reportExits)
        for (const ColliderId& t : it->second)
            out.push_back({TriggerEventType::Exit, t, mover});
    overlaps_.erase(it);
}

void TriggerTracker::DropTrigger(ColliderId trigger, bool reportExits, std::vector<TriggerEvent>& out) {
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        auto& list = it->second;
        auto pos = std::lower_bound(list.begin(), list.end(), trigger);
        if (pos != list.end() && *pos == trigger) {
            list.erase(pos);
            if (reportExits) out.push_back({TriggerEventType::Exit, trigger, it->first});
        }
        it = list.empty() ? overlaps_.erase(it) : std::next(it);
    }
}

}  // namespace engine::physics_detail
