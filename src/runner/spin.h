#pragma once
// Keeps an obstacle turning: to a local rotation and again from the start, for as long as it
// lives; (0, 360, 0) is one whole turn about the vertical axis.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"

namespace engine {
class GameObject;
}

class Spin : public engine::Behaviour {
  public:
    glm::vec3 end{0.0f};  // target local rotation, degrees per axis
    float time = 5.0f;    // seconds per turn
    engine::Ease ease = engine::Ease::Linear;
    engine::Ref<engine::GameObject> move;  // the object turned; its own object when missing
    engine::Sequence mySequence;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override { mySequence.Kill(); }
};
