#pragma once
// A pickup that changes both sizes at once: girth first, then height; its model gives way to
// its effect when taken.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class Scaler : public engine::Behaviour {
  public:
    std::string calculationTall;
    std::string calculationWeight;
    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::GameObject> fx;
    engine::Ref<engine::Collider> col;  // its own trigger, found when it starts

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
