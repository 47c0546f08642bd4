/*
 * Measures the distance to the target once at the start, then places the object at that distance
 * plus the extra offset on each update.
 */
#include "runner/connect_bone.h"

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(ConnectBone, "ConnectBone");

void ConnectBone::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("target", target);
    v.Field("offset", offset);
}

void ConnectBone::OnStart() {
    // Without a target here, originOffset keeps its default of zero.
    if (engine::GameObject* t = target.Get())
        originOffset = transform()->Position() - t->transform()->Position();
}

void ConnectBone::OnUpdate() {
    if (engine::GameObject* t = target.Get())
        transform()->SetPosition(t->transform()->Position() + originOffset + offset);
}
