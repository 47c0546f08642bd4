/*
 * Connects a character component to its capsule in the physics world. Move and CastDistance first
 * push pending component changes with SyncToWorld, then query the world by id; Move also copies
 * the resulting position back and sends trigger events. Without a physics system, they fall back
 * to None or the full distance.
 */
#include "platform/physics/character_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/physics_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CharacterController, "CharacterController");

CharacterController::CharacterController() {
    // Half the default height of 2, so the capsule's lowest point sits at the object's origin.
    center = {0.0f, 1.0f, 0.0f};
}

// No isTrigger: a character is always solid.
void CharacterController::Visit(FieldVisitor& v) {
    v.Field("height", height);
    v.Field("radius", radius);
    v.Field("center", center);
    v.Field("skinWidth", skinWidth);
}

std::optional<ColliderShape> CharacterController::Shape() const {
    return CapsuleShape{radius, height, center};
}

ColliderId CharacterController::CreateInWorld(PhysicsWorld& world, const ColliderShape& shape) {
    const Transform* t = transform();
    CharacterDesc d;
    // std::get throws on any other alternative, so Shape() must keep returning a capsule.
    d.capsule = std::get<CapsuleShape>(shape);
    d.skinWidth = skinWidth;
    d.layer = gameObject()->Layer();
    d.position = t->Position();
    d.userData = this;
    ColliderId id = world.AddCharacter(d);
    // CharacterDesc has no rotation or scale, so both are supplied here once the id exists.
    world.SetTransform(id, d.position, t->Rotation(), t->LossyScale());
    return id;
}

CollisionFlags CharacterController::Move(const glm::vec3& displacement) {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys || !IsActiveAndEnabled() || Id().IsNone()) return CollisionFlags::None;
    SyncToWorld();  // a new shape, or a transform the game set since
    CollisionFlags flags = sys->World().Move(Id(), displacement);
    // Comes before the dispatch so that a trigger handler reads the transform where the capsule
    // ended, not where it started.
    WriteBackTransform();
    sys->DispatchTriggerEvents();
    return flags;
}

CollisionFlags CharacterController::LastCollisionFlags() const {
    PhysicsSystem* sys = PhysicsSystem::Current();
    return sys ? sys->World().LastCollisionFlags(Id()) : CollisionFlags::None;
}

float CharacterController::CastDistance(const glm::vec3& direction, float maxDistance) {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys || !IsActiveAndEnabled() || Id().IsNone()) return maxDistance;
    // The cast starts from the world's capsule, so a transform or shape set since the last sync
    // must reach it first.
    SyncToWorld();
    return sys->World().CastDistance(Id(), direction, maxDistance);
}

bool CharacterController::IsGrounded() const {
    return HasFlag(LastCollisionFlags(), CollisionFlags::Below);
}

}  // namespace engine
