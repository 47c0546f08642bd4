/*
 * Converts the screen's pixel insets into the part of a parent's rect that anchors may use, which
 * ChildUiLayout then lays the element out in.
 */
#include "platform/ui/safe_area.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SafeArea, "SafeArea");

void SafeArea::Visit(FieldVisitor& v) {
    v.Field("aboveBanner", aboveBanner);
}

UiRect SafeArea::Inside(const UiLayout& parent, int screenW, int screenH) const {
    const ScreenInsets& in = Screen::SafeInsets();
    float bottom = in.bottom + (aboveBanner ? Screen::BannerHeight() : 0.0f);
    float s = parent.scale > 0.0f ? parent.scale : 1.0f;
    // the safe rect in canvas units (y up), then in the parent's frame
    glm::vec2 lo(in.left / s, bottom / s);
    glm::vec2 hi((static_cast<float>(screenW) - in.right) / s, (static_cast<float>(screenH) - in.top) / s);
    // Taking min and max afterwards restores the corner order if the parent's frame is mirrored or
    // turned.
    glm::vec2 a = parent.FromCanvas(lo), b = parent.FromCanvas(hi);
    glm::vec2 mn = glm::max(glm::min(a, b), parent.rect.Min());
    glm::vec2 mx = glm::min(glm::max(a, b), parent.rect.Max());
    // When the parent lies wholly outside the safe area, the size becomes zero instead of
    // negative.
    return {mn, glm::max(mx - mn, glm::vec2(0.0f))};
}

}  // namespace engine
