/*
 * Records its height, its scale and the target's height at the start, then in each late update
 * moves under the target and scales by how far that has risen.
 */
#include "runner/drop_shadow.h"

#include <algorithm>

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(DropShadow, "DropShadow");

void DropShadow::Visit(engine::FieldVisitor& v) {
    v.Field("target", target);
    v.Field("fadeHeight", fadeHeight);
    v.Field("minScale", minScale);
}

void DropShadow::OnStart() {
    groundY_ = transform()->Position().y;
    scale_ = transform()->localScale;
    if (engine::GameObject* t = target.Get()) targetStartY_ = t->transform()->Position().y;
}

void DropShadow::OnLateUpdate() {
    engine::GameObject* t = target.Get();
    if (!t) return;
    const glm::vec3 at = t->transform()->Position();
    transform()->SetPosition({at.x, groundY_, at.z});
    // With the defaults, a rise of 4 gives 0.5 and a scale of 0.675. A fadeHeight of zero or less
    // keeps the disc at full size.
    const float rise = fadeHeight > 0.0f ? std::clamp((at.y - targetStartY_) / fadeHeight, 0.0f, 1.0f) : 0.0f;
    transform()->localScale = scale_ * (1.0f - (1.0f - minScale) * rise);
}
