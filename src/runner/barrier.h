#pragma once
// A wall block that topples when the runner hits it and costs the larger of its two sizes.
// Successive barriers fall to alternate sides, the first to the left; the side carries over from
// level to level.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

class Barrier : public engine::Behaviour {
  public:
    // The side of the next fall, shared by every barrier (reset only by a new runtime).
    static inline bool pushLeft = true;

    std::string calculation;
    engine::Ref<engine::GameObject> leftDirection;   // forward: the push when falling left
    engine::Ref<engine::GameObject> rightDirection;  // forward: the push when falling right
    float force = 100.0f;
    engine::Ref<engine::Rigidbody> rb;  // found when it starts; may be none
    engine::Ref<engine::Collider> col;  // found when it starts
    bool active = true;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void Fall();
};
