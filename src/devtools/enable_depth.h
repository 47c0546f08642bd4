#pragma once
// Makes the camera on the same object render a depth texture as well.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Camera;
}

class EnableDepth : public engine::Behaviour {
  public:
    engine::Ref<engine::Camera> cam;  // found on the same object when it starts

    void OnStart() override;
};
