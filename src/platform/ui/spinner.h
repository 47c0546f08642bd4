#pragma once
// Turns its object about the screen's axis at a steady rate on real time, so a loading
// indicator keeps spinning while the game is paused or its time is scaled down.
#include "platform/engine/component.h"

namespace engine {

class Spinner : public Behaviour {
  public:
    float degreesPerSecond = -360.0f;  // clockwise on screen
    void Visit(FieldVisitor& v) override { v.Field("degreesPerSecond", degreesPerSecond); }
    void OnUpdate() override;
};

}  // namespace engine
