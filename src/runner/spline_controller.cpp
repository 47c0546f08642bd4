/*
 * Places the object in the late update, so a tall changed during the frame's updates shows in that
 * same frame.
 */
#include "runner/spline_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(SplineController, "SplineController");

void SplineController::Visit(engine::FieldVisitor& v) {
    v.Field("start", start);
    v.Field("end", end);
    v.Field("tall", tall);
}

void SplineController::OnLateUpdate() {
    Apply();
}

void SplineController::Apply() {
    // With start y 1, end y 3 and tall 1.5, y is 1 + 2 * 1.5 = 4, past the end.
    transform()->localPosition = start + (end - start) * tall;
}
