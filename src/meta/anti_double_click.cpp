/*
 * A click turns off the graphic's raycastTarget and starts a countdown, which OnUpdate runs down
 * before turning the flag on again.
 */
#include "meta/anti_double_click.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/graphic.h"

ENGINE_REGISTER_COMPONENT(AntiDoubleClick, "AntiDoubleClick");

void AntiDoubleClick::OnCreate() {
    MaskableGraphic = engine::Ref<engine::Graphic>(gameObject()->GetComponent<engine::Graphic>());
}

void AntiDoubleClick::OnPointerClick(const engine::PointerEventData&) {
    engine::Graphic* g = MaskableGraphic.Get();
    if (!g) return;
    timeSinceAnti = antiTime;
    g->raycastTarget = false;
}

void AntiDoubleClick::OnUpdate() {
    if (timeSinceAnti <= 0.0f) return;
    // Unscaled: a paused game's buttons unlock too.
    timeSinceAnti -= engine::Time::UnscaledDeltaTime();
    // Reached only while a countdown runs, so the flag is restored once, on the frame that crosses
    // zero, and otherwise left to other code.
    if (timeSinceAnti <= 0.0f)
        if (engine::Graphic* g = MaskableGraphic.Get()) g->raycastTarget = true;
}
