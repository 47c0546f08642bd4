#pragma once
// A ramp that launches the runner into a jump (the controller ignores it mid-jump); used once.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
}

class Kicker : public engine::Behaviour {
  public:
    engine::Ref<engine::Collider> col;  // its own trigger, found when it starts

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
