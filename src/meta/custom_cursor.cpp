/*
 * Hides the picture at creation, then moves it to the pointer each frame, whether or not it is
 * shown.
 */
#include "meta/custom_cursor.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(CustomCursor, "CustomCursor");

void CustomCursor::OnCreate() {
    if (engine::RectTransform* r = customCursor.Get()) r->gameObject()->SetActive(false);
}

void CustomCursor::OnUpdate() {
    engine::RectTransform* r = customCursor.Get();
    if (!r || !r->gameObject()->Parent()) return;
    // The pointer is in screen pixels; the picture is placed in its parent's frame.
    auto* parent = r->gameObject()->Parent()->GetComponent<engine::RectTransform>();
    if (!parent) return;
    glm::vec2 local = parent->ScreenPointToLocal(engine::Input::MousePosition());
    // anchoredPosition counts from the anchor, local from the parent's pivot. In a parent 1000
    // wide with pivot 0.5 and anchor 0, the offset is -500, so local 100 becomes 600.
    glm::vec2 anchorOffset = (r->anchorMin - parent->pivot) * parent->Size();
    r->anchoredPosition = local - anchorOffset;
}
