#pragma once
// The level's follow camera: keeps its offset to the target up, down, forward and back, never
// sideways, and never turns by itself. The finale retargets it to the boss.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

class CameraController : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;
    glm::vec3 offset{0.0f};  // camera position minus target position, taken when the target is set
    glm::vec3 targetPosition{0.0f};

    static CameraController* Instance() { return instance_.Get(); }
    void SetTarget(engine::GameObject* object);

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

  private:
    static inline engine::Ref<CameraController> instance_;
};
