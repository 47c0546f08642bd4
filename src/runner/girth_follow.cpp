/*
 * Each late update turns the first body mesh's girth morph into a sideways distance and writes it
 * to this object's local x, leaving y and z alone.
 */
#include "runner/girth_follow.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "runner/player.h"

ENGINE_REGISTER_COMPONENT(GirthFollow, "GirthFollow");

void GirthFollow::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("body", body);
    v.Field("radius", radius, 0.0f, 100.0f);
    v.Field("growth", growth, 0.0f, 100.0f);
    v.Field("gap", gap);
}

// With the defaults, weight 0 gives 0.42 + 0.18 = 0.6 and weight 100 gives 0.42 * 3.5 + 0.18 =
// 1.65. From weight -40 down, the first part is 0 and the gap alone remains.
float GirthFollow::SideAt(float morphWeight) const {
    // The morph shrinks the torso to nothing, never past it: a vanishing body keeps its arms close.
    return std::max(radius * (1.0f + growth * morphWeight / 100.0f), 0.0f) + gap;
}

// The side comes from the sign of the placed x; exactly 0 counts as the right.
void GirthFollow::OnStart() {
    side_ = transform()->localPosition.x < 0.0f ? -1.0f : 1.0f;
}

void GirthFollow::OnLateUpdate() {
    Player* p = body.Get();
    engine::SkinnedMeshRenderer* mesh = p ? p->GetBone() : nullptr;
    if (!mesh || mesh->BlendShapeCount() == 0) return;
    transform()->localPosition.x = side_ * SideAt(mesh->GetBlendShapeWeight(0));
}
