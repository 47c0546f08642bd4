/*
 * Adds the sphere's radius to the base collider's visited fields and hands out its shape in local
 * dimensions.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider, "SphereCollider");

void SphereCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("radius", radius);
}

std::optional<ColliderShape> SphereCollider::Shape() const {
    return SphereShape{radius, center};
}

}  // namespace engine
