/*
 * Turns each mover's overlap set into enter and exit events by comparing it with the set stored at
 * its previous update. Every stored list is sorted and free of duplicates, which the binary
 * searches and the set difference rely on. Dropping a mover forgets its list; dropping a trigger
 * removes it from all lists.
 */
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

void TriggerTracker::Update(ColliderId mover, std::vector<ColliderId>& now,
                            const std::vector<ColliderId>& touched, std::vector<TriggerEvent>& out) {
    SortUnique(now);
    // A mover seen for the first time gets an empty list, so everything it overlaps counts as
    // entered.
    auto it = overlaps_.try_emplace(mover).first;
    const std::vector<ColliderId>& before = it->second;
    auto in = [](const std::vector<ColliderId>& v, ColliderId t) {
        return std::binary_search(v.begin(), v.end(), t);
    };

    exits_.clear();
    std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(exits_));
    for (const ColliderId& t : exits_)
        out.push_back({TriggerEventType::Exit, t, mover});

    // A sorted copy, because `touched` must keep the order met for the enters below. With before
    // {A}, now {B} and touched {C, B}, the events are exit A, enter C, exit C, enter B.
    met_.assign(touched.begin(), touched.end());
    SortUnique(met_);
    // Overlapping without being met on the way: the trigger came to the mover.
    for (const ColliderId& t : now)
        if (!in(before, t) && !in(met_, t)) out.push_back({TriggerEventType::Enter, t, mover});
    reported_.clear();
    for (const ColliderId& t : touched) {
        // A trigger already overlapped gets no second enter, and one met twice is reported once.
        if (in(before, t) || std::find(reported_.begin(), reported_.end(), t) != reported_.end()) continue;
        reported_.push_back(t);
        out.push_back({TriggerEventType::Enter, t, mover});
        if (!in(now, t)) out.push_back({TriggerEventType::Exit, t, mover});
    }
    // Must come last: `before` refers to this same list.
    it->second.assign(now.begin(), now.end());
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
        // Gives the insertion point when the trigger is absent, hence the equality check.
        auto pos = std::lower_bound(list.begin(), list.end(), trigger);
        if (pos != list.end() && *pos == trigger) {
            list.erase(pos);
            if (reportExits) out.push_back({TriggerEventType::Exit, trigger, it->first});
        }
        ++it;
    }
}

}  // namespace engine::physics_detail
