/*
 * Chooses the mesh that the Collider base is offered as its shape, and warns when a Rigidbody
 * would have nothing to drive.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshCollider, "MeshCollider");

// No centre: the mesh's own coordinates place it.
void MeshCollider::Visit(FieldVisitor& v) {
    v.Field("isTrigger", isTrigger);
}

void MeshCollider::OnEnable() {
    // Only a warning: the collider is still enabled, as a static one.
    if (const auto* rb = GetComponent<Rigidbody>(); rb && !rb->DrivenCollider())
        Log::Warningf("MeshCollider: {}: static only; the Rigidbody has no collider to drive",
                      gameObject()->Path());
    Collider::OnEnable();
}

std::optional<ColliderShape> MeshCollider::Shape() const {
    MeshPtr mesh = sharedMesh;
    // Looked up on each call, so a mesh assigned later is found.
    if (!mesh)
        if (const auto* f = GetComponent<MeshFilter>()) mesh = f->sharedMesh;
    if (!mesh) return std::nullopt;
    return MeshShape{mesh};
}

}  // namespace engine
