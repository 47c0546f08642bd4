#pragma once
// Shakes the level's camera for a moment (a bomb, a barrier, a cutter, the kick). The shake is
// added on top of the follow camera's place for drawing only: the controller's rule (a fixed
// offset to the target, never sideways) and the steering's screen-to-world stay untouched.
// Runs on unscaled time, so it plays through a hit-stop or a slow motion.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Camera;
}

class CameraShake : public engine::Behaviour {
  public:
    float duration = 0.3f;    // seconds of unscaled time
    float amplitude = 0.25f;  // world units at strength 1, fading to 0 over the duration
    float frequency = 28.0f;  // swings per second

    static CameraShake* Instance() { return instance_.Get(); }
    // Starts a shake; a stronger one replaces a weaker one under way.
    void Shake(float strength = 1.0f);
    // The offset applied this frame (0 when still).
    glm::vec3 Offset() const { return offset_; }

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

  private:
    static inline engine::Ref<CameraShake> instance_;
    engine::Ref<engine::Camera> camera_;
    float strength_ = 0.0f;
    float left_ = 0.0f;  // seconds of the shake still to run
    float phase_ = 0.0f;
    glm::vec3 offset_{0.0f};
};
