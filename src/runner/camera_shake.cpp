/*
 * Keeps one decaying shake and writes its offset to the camera on the same object. Shake only sets
 * the strength and the time left; the late update ages them and computes the swing, writing zero
 * when nothing is running so no old offset lingers.
 */
#include "runner/camera_shake.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"

ENGINE_REGISTER_COMPONENT(CameraShake, "CameraShake");

void CameraShake::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("duration", duration, 0.0f, 5.0f);
    v.Field("amplitude", amplitude, 0.0f, 10.0f);
    v.Field("frequency", frequency, 0.0f, 120.0f);
}

void CameraShake::OnCreate() {
    instance_ = this;
    camera_ = gameObject()->GetComponent<engine::Camera>();
}

void CameraShake::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

void CameraShake::Shake(float strength) {
    // The strength still left, falling linearly: 0.15 s into a 0.3 s shake of strength 1 it is
    // 0.5, so a new 0.4 is ignored and a new 0.6 restarts the full duration.
    const float now = duration > 0.0f ? strength_ * left_ / duration : 0.0f;
    if (strength < now) return;
    strength_ = strength;
    left_ = duration;
}

void CameraShake::OnLateUpdate() {
    offset_ = glm::vec3(0.0f);
    if (left_ > 0.0f) {
        const float dt = engine::Time::UnscaledDeltaTime();
        // Clamping to exactly 0 is what lets the equality test below end the shake.
        left_ = std::max(0.0f, left_ - dt);
        phase_ += dt * frequency * 6.2831853f;
        const float fade = duration > 0.0f ? left_ / duration : 0.0f;
        const float a = amplitude * strength_ * fade * fade;
        // Two incommensurate swings, so the shake does not read as a straight line.
        offset_ = {a * std::sin(phase_), a * 0.8f * std::sin(phase_ * 1.37f + 1.3f), 0.0f};
        if (left_ == 0.0f) strength_ = 0.0f;
    }
    if (engine::Camera* c = camera_.Get()) c->shakeOffset = offset_;
}
