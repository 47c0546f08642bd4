/*
 * Connects the component's plain fields to its collider's body in the physics world. Force and
 * velocity calls go through Synced, which picks the driven collider, has it sync its body and
 * hands it back, so each call acts on up-to-date fields. With no physics system, or no suitable
 * collider in the world, setters do nothing and getters return zero.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody, "Rigidbody");

void Rigidbody::Visit(FieldVisitor& v) {
    v.Field("mass", mass);
    v.Field("isKinematic", isKinematic);
    v.Field("useGravity", useGravity);
    v.Field("drag", drag);
    v.Field("angularDrag", angularDrag);
}

// The collider may already be in the world as a static one.
void Rigidbody::OnCreate() {
    // If the collider has no id yet, Synced returns null and nothing is pushed here.
    Synced();
}

void Rigidbody::OnDestroy() {
    // Must be set before SyncBody, so that the collider no longer sees this component while it
    // syncs.
    detached_ = true;
    if (Collider* c = DrivenCollider(); c && PhysicsSystem::Current())
        c->SyncBody(PhysicsSystem::Current()->World());
}

Collider* Rigidbody::DrivenCollider() const {
    if (!gameObject()) return nullptr;
    // asked for every collider every frame: no list, no dynamic_cast
    Collider* driven = nullptr;
    gameObject()->ForEachKind<Collider>([&](Collider* c) {
        // The first collider that can be a body wins; later matches leave it unchanged.
        if (!driven && c->CanBeBody()) driven = c;
    });
    return driven;
}

RigidbodyDesc Rigidbody::Desc() const {
    RigidbodyDesc d;
    d.mass = mass;
    d.isKinematic = isKinematic;
    d.useGravity = useGravity;
    d.linearDamping = drag;
    d.angularDamping = angularDrag;
    return d;
}

Collider* Rigidbody::Synced() const {
    PhysicsSystem* sys = PhysicsSystem::Current();
    Collider* c = DrivenCollider();
    if (!sys || !c || c->Id().IsNone()) return nullptr;
    c->SyncBody(sys->World());
    return c;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // Current() needs no second null check: Synced returns a collider only when a system exists.
    if (Collider* c = Synced()) PhysicsSystem::Current()->World().AddForce(c->Id(), force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (Collider* c = Synced())
        PhysicsSystem::Current()->World().AddForceAtPosition(c->Id(), force, worldPoint, mode);
}

glm::vec3 Rigidbody::Velocity() const {
    Collider* c = Synced();
    // Reading syncs too, so even this const getter can push changed fields into the world.
    return c ? PhysicsSystem::Current()->World().Velocity(c->Id()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (Collider* c = Synced()) PhysicsSystem::Current()->World().SetVelocity(c->Id(), velocity);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    Collider* c = Synced();
    return c ? PhysicsSystem::Current()->World().AngularVelocity(c->Id()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (Collider* c = Synced())
        PhysicsSystem::Current()->World().SetAngularVelocity(c->Id(), angularVelocity);
}

}  // namespace engine
