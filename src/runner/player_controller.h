#pragma once
// Moves the runner: holding the primary pointer runs it forward, the drag since the press steers
// it sideways inside the road band, the body turns toward its travel, jumps follow a fixed
// parabola, and run, idle and jump moments go to three listener lists.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_event.h"

namespace engine {
class CharacterController;
}

class PlayerController : public engine::Behaviour {
  public:
    engine::Ref<engine::CharacterController> character;  // on the same object, found on creation
    float roadWidth = 5.0f;                              // half width of the drivable band
    float radius = 1.0f;                                 // runner's half width kept inside the band
    float speed = 5.0f;                                  // forward, while held
    float jumpVelocity = 20.0f;
    float jumpGravity = 9.8f;
    float jumpSpeed = 10.0f;  // forward, during a jump
    engine::UiEvent<> startRunEvent;
    engine::UiEvent<> startIdleEvent;
    engine::UiEvent<> startJumpEvent;

    bool isTouchDown = false;  // a drag is anchored
    bool flag = false;         // steering input this frame
    bool jumping = false;
    float xPosition = 0.0f;
    float yPosition = 0.0f;
    float zPosition = 0.0f;
    float jumpTime = 0.0f;
    float jumpTotalTime = 0.0f;
    float turnVelocity = 0.0f;
    float targetAngle = 0.0f;
    float angle = 0.0f;
    float num = 0.0f;
    glm::vec3 touchPosition{0.0f};
    glm::vec3 touchPositionOrigin{0.0f};
    glm::vec3 playerPositionOrigin{0.0f};
    glm::vec3 target{0.0f};
    glm::vec3 direction{0.0f};

    // Input gate shared by all controllers; the death sequence closes it.
    static bool CanSwipe;
    // A finished jump is pinned to its exact end time.
    bool CanJump = true;

    float Speed() const { return speed; }
    // Forward distance run since the component started (its frame's z).
    float Distance() const;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    // The run report's runner, at quit.
    void OnApplicationQuit() override;

    // Called at quit with the controller; the level session sets it to write the run report.
    static inline void (*quitReport)(const PlayerController&) = nullptr;

    void DoControl();
    // Starts a jump unless one is running.
    void Jump();

  private:
    // The ground below the runner, world height; the last one found when nothing is below.
    float GroundBelow();

    float startZ_ = 0.0f;
    float lastGround_ = 0.0f;  // the ground below at the last jumping frame (take-off height at first)
};
