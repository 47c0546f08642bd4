#include "runner/player_controller.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/sound_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

ENGINE_REGISTER_COMPONENT(PlayerController, "PlayerController");

bool PlayerController::CanSwipe = true;

namespace {
const bool kReset [[maybe_unused]] =
    (engine::Runtime::OnReset([] { PlayerController::CanSwipe = true; }), true);

constexpr float kTouchDepth = 5.5f;  // the drag is read on a plane this far in front of the camera
constexpr float kDragScale = 2.2f;
constexpr float kTurnSmoothTime = 0.3f;
constexpr float kRadToDeg = 57.29578f;
// How far below a jumping runner the ground is looked for (the default jump peaks near 41 units).
constexpr float kGroundProbe = 100.0f;

}  // namespace

void PlayerController::Visit(engine::FieldVisitor& v) {
    v.Field("character", character);
    // Ranges: the band clamps by them, the jump divides by its gravity; a runner that never moves
    // forward never reaches the finish.
    v.Field("roadWidth", roadWidth, 0.0f, 100.0f);
    v.Field("radius", radius, 0.0f, 100.0f);
    v.Field("speed", speed, 0.1f, 100.0f);
    v.Field("jumpVelocity", jumpVelocity, 0.0f, 100.0f);
    v.Field("jumpGravity", jumpGravity, 0.1f, 1000.0f);
    v.Field("jumpSpeed", jumpSpeed, 0.0f, 100.0f);
    v.Field("CanJump", CanJump);
}

void PlayerController::OnCreate() {
    character = GetComponent<engine::CharacterController>();
}

void PlayerController::OnStart() {
    CanSwipe = true;
    startZ_ = transform()->localPosition.z;
    if (!character)
        engine::Log::Warningf("PlayerController: {}: no CharacterController on the object",
                              gameObject()->Path());
}

void PlayerController::OnUpdate() {
    DoControl();
}

float PlayerController::Distance() const {
    return transform()->localPosition.z - startZ_;
}

void PlayerController::OnApplicationQuit() {
    if (quitReport) quitReport(*this);
}

void PlayerController::DoControl() {
    using engine::Input;
    engine::Transform* t = transform();
    const float dt = engine::Time::DeltaTime();
    const bool held = Input::GetMouseButton(0);

    // 1. Input.
    if (held) {
        flag = CanSwipe;
        if (flag) {
            const glm::vec2 p = Input::MousePosition();
            touchPosition = {p.x, p.y, touchPosition.z};
        }
    } else {
        flag = false;
    }

    // 2. Run and idle moments, whatever CanSwipe says.
    if (!jumping && Input::GetMouseButtonDown(0)) startRunEvent.Invoke();
    if (!jumping && Input::GetMouseButtonUp(0)) startIdleEvent.Invoke();

    // 3. Sideways goal.
    const glm::vec3 local = t->localPosition;
    if (flag) {
        touchPosition.z = kTouchDepth;
        const engine::Camera* cam = engine::Camera::Main();
        if (cam) {
            const glm::vec3 w = cam->ScreenToWorldPoint(touchPosition);
            const float f = w.x * kDragScale;
            if (!isTouchDown) {
                touchPositionOrigin = {f, w.y, w.z};
                isTouchDown = true;
                playerPositionOrigin = local;
            }
            // A runner wider than the band keeps to its middle (std::clamp's bounds never reverse).
            const float band = std::max(0.0f, roadWidth - radius);
            num = std::clamp(playerPositionOrigin.x + (f - touchPositionOrigin.x), -band, band);
            xPosition =
                local.x + (num - local.x) * std::clamp(engine::Time::SmoothDeltaTime() * 45.0f, 0.0f, 1.0f);
        }
    } else {
        isTouchDown = false;
    }

    // 4. Forward goal.
    float z = local.z;
    if (jumping)
        z += jumpSpeed * dt;
    else if (flag)
        z += speed * dt;
    zPosition = z;

    // 5-6. Move toward the goal; on the ground the gravity vector presses the capsule down whole.
    // Heights count from the ground, so a hill is run and jumped as a level road at 0 is: on the
    // ground from where the runner stands (whatever its height, the push is down), in a jump from
    // the ground below where this frame's step ends (over a slope the parabola climbs or falls
    // with it and lands on it as it ends).
    float base = t->Position().y;
    if (jumping) {
        const float ground = GroundBelow();
        base = ground + (ground - lastGround_);
        lastGround_ = ground;
    }
    target = {xPosition, base + yPosition, z};
    direction = target - t->Position();
    const glm::vec3 displacement =
        jumping ? direction + glm::vec3(0.0f, yPosition, 0.0f) : direction + engine::Physics::Gravity();
    if (engine::CharacterController* c = character.Get()) c->Move(displacement);

    // 7. Facing: the short way round toward the travel direction.
    targetAngle = std::atan2(direction.x, direction.z) * kRadToDeg;
    const float c = engine::ToEulerDegrees(t->Rotation()).y;
    float d = targetAngle - c;
    d = std::clamp(d - 360.0f * std::floor(d / 360.0f), 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    angle = engine::SmoothDamp(c, c + d, turnVelocity, kTurnSmoothTime,
                               std::numeric_limits<float>::infinity(), dt);
    t->SetRotation(engine::EulerDegrees({0.0f, angle, 0.0f}));

    // 8. Jump clock and landing.
    if (jumpTime < jumpTotalTime) jumpTime += dt;
    if (jumping && jumpTime > jumpTotalTime) {
        if (CanJump) jumpTime = jumpTotalTime;
        jumping = false;
        if (Input::GetMouseButton(0))
            startRunEvent.Invoke();
        else
            startIdleEvent.Invoke();
    }

    // 9.
    if (Input::GetKeyDown(engine::Key::Space)) Jump();

    // 10.
    yPosition = jumpVelocity * jumpTime - 0.5f * jumpGravity * jumpTime * jumpTime;
}

float PlayerController::GroundBelow() {
    engine::CharacterController* c = character.Get();
    if (!c) return lastGround_;
    const float d = c->CastDistance(-engine::kUp, kGroundProbe);
    return d < kGroundProbe ? transform()->Position().y - d : lastGround_;
}

void PlayerController::Jump() {
    if (jumping) return;
    startJumpEvent.Invoke();
    lastGround_ = transform()->Position().y;
    jumping = true;
    jumpTime = 0.0f;
    jumpTotalTime = 2.0f * jumpVelocity / jumpGravity;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("jump-02", 0.6f);
}
