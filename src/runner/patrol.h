#pragma once
// Keeps an obstacle going back and forth between two local positions, pausing before each leg,
// for as long as it lives.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"

namespace engine {
class GameObject;
}

class Patrol : public engine::Behaviour {
  public:
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float time = 1.0f;    // seconds per leg
    float sleep = 0.25f;  // pause before each leg
    float delay = 0.0f;   // pause before the first cycle
    engine::Ease ease = engine::Ease::Linear;
    engine::Ref<engine::GameObject> move;  // the object moved; its own object when missing
    engine::Sequence mySequence;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override { mySequence.Kill(); }
};
