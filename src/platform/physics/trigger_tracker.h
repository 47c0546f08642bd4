#pragma once
// Which triggers each mover (character or rigid body) overlaps, and the enter/exit events as that
// changes. Private to platform/physics.
#include "platform/physics/trigger_event.h"

#include <map>
#include <vector>

namespace engine::physics_detail {

class TriggerTracker {
  public:
    // `now`: triggers the mover overlaps at the end of its motion; `touched`: triggers met on the way,
    // in the order met. Exits come first (by id), then enters in the order met; a trigger met and
    // left again gets its exit right after its enter.
    void Update(ColliderId mover, std::vector<ColliderId> now, const std::vector<ColliderId>& touched,
                std::vector<TriggerEvent>& out);

    // When a collider stops being a mover or a trigger; disabling reports exits, removal does not.
    void DropMover(ColliderId mover, bool reportExits, std::vector<TriggerEvent>& out);
    void DropTrigger(ColliderId trigger, bool reportExits, std::vector<TriggerEvent>& out);

  private:
    std::map<ColliderId, std::vector<ColliderId>> overlaps_;  // mover -> sorted triggers
};

}  // namespace engine::physics_detail
