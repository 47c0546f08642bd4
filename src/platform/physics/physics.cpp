/*
 * Forwards to the world owned by PhysicsSystem::Get(), so a first call here creates the system.
 * The ignore calls negate their flag because the world stores which layers do collide.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_system.h"

namespace engine {

glm::vec3 Physics::Gravity() {
    return PhysicsSystem::Get().World().Gravity();
}

void Physics::SetGravity(const glm::vec3& gravity) {
    PhysicsSystem::Get().World().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsSystem::Get().World().SetLayerCollision(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !PhysicsSystem::Get().World().LayersCollide(a, b);
}

void Physics::SyncTransforms() {
    PhysicsSystem::Get().SyncColliders();
}

}  // namespace engine
