#pragma once
// A physics world over Bullet: colliders, rigid bodies, character capsules, trigger events and a
// layer collision matrix. Handles, not pointers: components each own one ColliderId.
//
// [SECTION] World
// [SECTION] Colliders and characters
// [SECTION] Rigid bodies
// [SECTION] Characters
#include "platform/physics/character_desc.h"
#include "platform/physics/collider_desc.h"
#include "platform/physics/collider_id.h"
#include "platform/physics/rigidbody_desc.h"
#include "platform/physics/trigger_event.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace engine {

inline constexpr int kPhysicsLayerCount = 32;

// Calls with an invalid or stale id, or on the wrong kind of collider, do nothing and return defaults.
class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // [SECTION] World
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);
    bool LayersCollide(int a, int b) const;
    void SetLayerCollision(int a, int b, bool collide);  // symmetric; all pairs collide at first
    // One fixed step; then dynamic bodies' transforms are updated and trigger events queued.
    void Step(float dt);
    // Queued since the last call, in the order they happened.
    std::vector<TriggerEvent> TakeTriggerEvents();

    // [SECTION] Colliders and characters
    // None (and one logged line) for a mesh without triangles.
    ColliderId AddCollider(const ColliderDesc& desc);
    ColliderId AddCharacter(const CharacterDesc& desc);
    // Silent for triggers: no exit events for the removed collider.
    void Remove(ColliderId id);
    bool IsValid(ColliderId id) const;
    bool IsCharacter(ColliderId id) const;

    // Static and kinematic colliders move; dynamic bodies teleport; characters ignore rotation.
    // Unchanged values cost nothing, so components may push every step.
    void SetTransform(ColliderId id, const glm::vec3& position, const glm::quat& rotation,
                      const glm::vec3& scale = glm::vec3(1.0f));
    glm::vec3 Position(ColliderId id) const;
    glm::quat Rotation(ColliderId id) const;
    // Characters take a CapsuleShape only; a mesh drops the rigid body.
    void SetShape(ColliderId id, const ColliderShape& shape);
    void SetTrigger(ColliderId id, bool isTrigger);
    bool IsTrigger(ColliderId id) const;
    void SetLayer(ColliderId id, int layer);
    int Layer(ColliderId id) const;
    // Disabling takes the collider out of the world and reports exits for its overlaps.
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    void SetMaterial(ColliderId id, float friction, float restitution);
    void SetUserData(ColliderId id, void* userData);
    void* UserData(ColliderId id) const;
    // On the surface or inside the volume; the point itself when inside (meshes: nearest surface).
    glm::vec3 ClosestPoint(ColliderId id, const glm::vec3& point) const;

    // [SECTION] Rigid bodies
    // Adds or updates; false for characters and meshes.
    bool SetRigidbody(ColliderId id, const RigidbodyDesc& desc);
    void RemoveRigidbody(ColliderId id);
    const RigidbodyDesc* Rigidbody(ColliderId id) const;  // null without one
    // Dynamic bodies only.
    void AddForce(ColliderId id, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(ColliderId id, const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    glm::vec3 Velocity(ColliderId id) const;
    void SetVelocity(ColliderId id, const glm::vec3& velocity);
    glm::vec3 AngularVelocity(ColliderId id) const;  // radians per second
    void SetAngularVelocity(ColliderId id, const glm::vec3& angularVelocity);

    // [SECTION] Characters
    // Sweeps the capsule, stopping at solid colliders of colliding layers and sliding along them.
    // Gravity is the caller's: the capsule only goes where it is moved. Queues trigger events.
    CollisionFlags Move(ColliderId id, const glm::vec3& displacement);
    CollisionFlags LastCollisionFlags(ColliderId id) const;
    bool IsGrounded(ColliderId id) const;  // the last Move touched something below
    // How far the capsule could go along `direction` (a unit vector), up to maxDistance, before it
    // touches what Move would stop at; maxDistance when nothing is in the way. Moves nothing.
    float CastDistance(ColliderId id, const glm::vec3& direction, float maxDistance) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
