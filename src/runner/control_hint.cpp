/*
 * Decides once, at the start, whether the hint shows, and if so sets its hand swinging by a
 * looping tween. The update then only waits for the first press, which hides the whole object.
 */
#include "runner/control_hint.h"

#include "core/profile.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(ControlHint, "ControlHint");

void ControlHint::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("maxLevel", maxLevel);
    v.Field("hand", hand);
    v.Field("swing", swing);
    v.Field("swingTime", swingTime, 0.0f, 600.0f);
}

void ControlHint::OnStart() {
    Profile* profile = Profile::Instance();
    // With no profile the level is unknown, so the hint stays hidden.
    if (!profile || profile->Level() > maxLevel) {
        gameObject()->SetActive(false);
        return;
    }
    if (engine::GameObject* h = hand.Get()) {
        engine::Transform* t = h->transform();
        // The tween runs from the current place, so starting at -swing gives the full sweep, -220
        // to 220 by default.
        t->localPosition.x = -swing;
        engine::Tweens::LocalMoveX(t, swing, swingTime)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetTarget(h);
    }
}

void ControlHint::OnUpdate() {
    if (engine::Input::GetMouseButtonDown(0)) gameObject()->SetActive(false);
}
