#pragma once
// Makes an object follow another at the distance it had when it started, plus an extra offset.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

class ConnectBone : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;
    glm::vec3 offset{0.0f};
    glm::vec3 originOffset{0.0f};

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;
};
