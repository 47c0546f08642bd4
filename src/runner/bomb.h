#pragma once
// An obstacle that blows up under the runner and costs both sizes: one calculation string,
// applied to girth, then to height.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class Bomb : public engine::Behaviour {
  public:
    std::string calculation;
    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::GameObject> fx;  // the blast
    engine::Ref<engine::Collider> col;   // its own trigger, found when it starts

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
