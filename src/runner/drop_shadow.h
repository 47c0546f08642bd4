#pragma once
// A dark disc on the ground under something that can leave it (the boss in flight): it keeps its
// own height, stays under the target and shrinks as the target rises, so a flight reads as one.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

class DropShadow : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;
    float fadeHeight = 8.0f;  // height above its start at which the disc is smallest
    float minScale = 0.35f;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnLateUpdate() override;

  private:
    float groundY_ = 0.0f;
    float targetStartY_ = 0.0f;
    glm::vec3 scale_{1.0f};
};
