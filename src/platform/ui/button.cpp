/*
 * Turns pointer events into a pressed flag, a tint and click callbacks. Interactability is worked
 * out on demand from the button's own flag and its canvas groups, and the tint is reapplied after
 * pointer changes and on each late update.
 */
#include "platform/ui/button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button, "Button");

void Button::Visit(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("targetGraphic", targetGraphic);
    v.Field("normalColor", normalColor);
    v.Field("pressedColor", pressedColor);
    v.Field("disabledColor", disabledColor);
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    // Looked up on each call, so an Image added later is picked up.
    return GetComponent<Image>();
}

glm::vec4 Button::StateColor() const {
    // Disabled wins over pressed.
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::ApplyTint() {
    if (Graphic* g = TargetGraphic()) g->SetTint(StateColor());
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* g = TargetGraphic()) g->SetTint(glm::vec4(1.0f));
}

void Button::OnLateUpdate() {
    // Neither the flag nor the groups notify the button, so it polls. Dropping the press here
    // keeps it from reappearing if interaction returns before release.
    if (pressed_ && !IsInteractable()) pressed_ = false;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (onAnyClick) onAnyClick();
    onClick.Invoke();
}

}  // namespace engine
