/*
 * Registers the box collider, adds size to the fields the base class visits, and supplies its
 * shape unscaled, in local units.
 */
#include "platform/physics/box_collider.h"

#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider, "BoxCollider");

void BoxCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("size", size);
}

std::optional<ColliderShape> BoxCollider::Shape() const {
    return BoxShape{size, center};
}

}  // namespace engine
