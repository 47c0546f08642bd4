#pragma once
// The body's height rig: a point that sits on the line from start to end at parameter tall,
// set after all other per-frame work. Not clamped: below 0 or above 1 extends the line.
#include <glm/glm.hpp>

#include "platform/engine/component.h"

class SplineController : public engine::Behaviour {
  public:
    glm::vec3 start{0.0f};  // local position at tall 0
    glm::vec3 end{0.0f};    // local position at tall 1
    float tall = 0.0f;

    void Visit(engine::FieldVisitor& v) override;
    void OnLateUpdate() override;
    // Puts the point where tall says now (the frame's late step does the same).
    void Apply();
};
