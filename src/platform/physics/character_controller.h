#pragma once
// An upright capsule moved by displacements ("CharacterController"): Move stops at solid
// colliders, slides along them, and carries the object's transform to where the capsule ended.
// Gravity is the caller's. A collider too, so triggers name it as the `other` they met.
//
// Trigger enters and exits met by a Move are sent before Move returns, so a gate reacts in the
// frame the character passes it. height, radius and center may change at any time: the next Move
// (or fixed step) reshapes the capsule; to keep the feet where they are, move the centre up by
// half of what the height grew. skinWidth is read when the capsule first enters the world.
#include "platform/physics/character_desc.h"
#include "platform/physics/collider.h"

namespace engine {

class CharacterController : public Collider {
  public:
    CharacterController();

    float height = 2.0f;  // includes both caps
    float radius = 0.5f;
    float skinWidth = 0.01f;  // gap kept between the capsule and what blocks it

    void Visit(FieldVisitor& v) override;

    // Nothing happens (None) unless enabled on an active object.
    CollisionFlags Move(const glm::vec3& displacement);
    // What the last Move touched; Below counts as grounded (on any slope).
    CollisionFlags LastCollisionFlags() const;
    bool IsGrounded() const;
    // How far the capsule could go along `direction` (unit length), up to maxDistance, before it
    // touches what Move would stop at; maxDistance when nothing is in the way (or not in a world).
    // Moves nothing.
    float CastDistance(const glm::vec3& direction, float maxDistance);

  protected:
    std::optional<ColliderShape> Shape() const override;
    bool CanBeBody() const override { return false; }
    ColliderId CreateInWorld(PhysicsWorld& world, const ColliderShape& shape) override;
};

}  // namespace engine
