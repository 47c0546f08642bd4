#pragma once
// A trigger volume starting or ending an overlap with a character or a rigid body.
#include "platform/physics/collider_id.h"

namespace engine {

enum class TriggerEventType : uint8_t { Enter, Exit };

struct TriggerEvent {
    TriggerEventType type = TriggerEventType::Enter;
    ColliderId trigger;
    ColliderId other;

    bool operator==(const TriggerEvent&) const = default;
};

}  // namespace engine
