/*
 * Registers the capsule collider, visits radius and height after the base fields, and builds its
 * unscaled local shape from them and the center.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider");

void CapsuleCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("radius", radius);
    v.Field("height", height);
}

std::optional<ColliderShape> CapsuleCollider::Shape() const {
    return CapsuleShape{radius, height, center};
}

}  // namespace engine
