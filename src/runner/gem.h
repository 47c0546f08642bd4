#pragma once
// A pickup worth 5 toward the level's reward; its model gives way to a sparkle when taken.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class Gem : public engine::Behaviour {
  public:
    static constexpr int VALUE = 5;
    // The gems of the current level: reset by the level set-up (and by a new runtime).
    static inline int Earned = 0;

    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::GameObject> fx;
    engine::Ref<engine::Collider> col;  // its own trigger, found when it starts

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
