#pragma once
// Which triggers each mover (character or rigid body) overlaps, and the enter/exit events as that
// changes. Private to platform/physics.
#include "platform/physics/trigger_event.h"

#include <map>
#include <vector>

namespace engine::physics_detail {

class TriggerTracker {
  public:
    TriggerTracker() {
        for (auto* list : {&exits_, &met_, &reported_})
            list->reserve(32);
    }

    // `now`: triggers the mover overlaps at the end of its motion; `touched`: triggers met on the way,
    // in the order met. Exits come first (by id), then enters in the order met; a trigger met and
    // left again gets its exit right after its enter.
    // `now` is sorted in place. Nothing is allocated once the lists have grown to the level's needs.
    void Update(ColliderId mover, std::vector<ColliderId>& now, const std::vector<ColliderId>& touched,
                std::vector<TriggerEvent>& out);

    // When a collider stops being a mover or a trigger; disabling reports exits, removal does not.
    void DropMover(ColliderId mover, bool reportExits, std::vector<TriggerEvent>& out);
    void DropTrigger(ColliderId trigger, bool reportExits, std::vector<TriggerEvent>& out);

  private:
    // mover -> sorted triggers; a mover's entry stays while it is a mover, empty or not
    std::map<ColliderId, std::vector<ColliderId>> overlaps_;
    std::vector<ColliderId> exits_, met_, reported_;  // Update's scratch lists
};

}  // namespace engine::physics_detail
