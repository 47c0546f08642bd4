/*
 * Scales the torso in every late update so that its top meets the height given by the rig's tall
 * value.
 */
#include "runner/body_stretch.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "runner/spline_controller.h"

ENGINE_REGISTER_COMPONENT(BodyStretch, "BodyStretch");

namespace {
constexpr float kMinScale = 0.05f;  // a body past its lowest point stays a sliver, never inverted
}

void BodyStretch::Visit(engine::FieldVisitor& v) {
    v.Field("rig", rig);
    v.Field("length", length, 0.01f, 100.0f);  // divides the torso's height
}

void BodyStretch::OnStart() {
    if (!rig) engine::Log::Warningf("BodyStretch: {}: no rig", gameObject()->Path());
}

void BodyStretch::OnLateUpdate() {
    const SplineController* r = rig.Get();
    if (!r || length <= 0.0f) return;
    // With start.y 1, end.y 3 and tall 0.5 the top is 2; a torso standing at 0.5 with length 1
    // gets scale 1.5.
    const float top = r->start.y + (r->end.y - r->start.y) * r->tall;
    engine::Transform* t = transform();
    t->localScale.y = std::max(kMinScale, (top - t->localPosition.y) / length);
}
