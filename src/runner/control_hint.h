#pragma once
// The how-to-play hint of the first levels: shown while the saved level is at most maxLevel,
// its hand swinging side to side, and gone for the level once the player first touches the screen.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

class ControlHint : public engine::Behaviour {
  public:
    int maxLevel = 1;
    engine::Ref<engine::GameObject> hand;  // swung left and right
    float swing = 220.0f;                  // canvas units either side
    float swingTime = 0.8f;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;
};
