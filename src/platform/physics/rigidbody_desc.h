#pragma once
// What makes a collider a rigid body, and how forces are applied to it.

namespace engine {

struct RigidbodyDesc {
    float mass = 1.0f;
    bool isKinematic = false;  // moved only by SetTransform; pushes dynamic bodies, ignores forces
    bool useGravity = true;
    // Bullet's damping: the fraction of velocity lost per second.
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;

    bool operator==(const RigidbodyDesc&) const = default;
};

enum class ForceMode {
    Force,           // newtons, spread over the next Step
    Impulse,         // newton-seconds, applied at once
    Acceleration,    // like Force, ignoring mass
    VelocityChange,  // like Impulse, ignoring mass
};

}  // namespace engine
