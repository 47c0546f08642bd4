/*
 * Turns an element's shapes from its own frame into screen-space vertices for the batch. Clip and
 * shadow are sticky state on the context: they affect polygons added after the call, until set
 * again. AddRect ends in AddPolygon, so the shadow, alpha and clip rules live in that one place.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace engine {

UiDrawContext::UiDrawContext(UiBatch& batch, const glm::mat3& localToScreen, float alpha)
    : batch_(batch), localToScreen_(localToScreen), alpha_(alpha) {}

void UiDrawContext::SetClip(bool on, const glm::vec4& rect) {
    clip_ = on;
    clipRect_ = rect;
}

void UiDrawContext::SetShadow(bool on, glm::vec2 offset, const glm::vec4& color) {
    shadow_ = on;
    shadowOffset_ = offset;
    shadowColor_ = color;
}

void UiDrawContext::AddPolygon(const glm::vec2* points, const glm::vec2* uvs, size_t count,
                               const glm::vec4& color, const UiStyle& style) {
    if (count < 3) return;
    glm::vec4 c = color;
    UiStyle s = style;
    if (shadow_) {
        // A shadow takes its own rgb but keeps the element's transparency: 0.5 shadow alpha on a
        // 0.4 element gives 0.2.
        c = glm::vec4(glm::vec3(shadowColor_), shadowColor_.w * color.w);
        s.outlineColor = glm::vec4(glm::vec3(shadowColor_), shadowColor_.w * style.outlineColor.w);
    }
    c.w *= alpha_;
    if (c.w <= 0.0f) return;
    s.clip = clip_;
    s.clipRect = clipRect_;
    auto vertex = [&](size_t i) {
        glm::vec2 p = shadow_ ? points[i] + shadowOffset_ : points[i];
        return UiVertex{ToScreen(p), uvs[i], c};
    };
    // in place, a fan of at most CHUNK points at a time (each chunk shares the first point and
    // the previous chunk's last edge)
    constexpr size_t CHUNK = 16;
    UiVertex fan[CHUNK];
    fan[0] = vertex(0);
    // With 20 points the first chunk is points 0 to 15; the second is point 0 with 15 to 19.
    // Starting again at end - 1 repeats the shared edge, so no gap opens between chunks.
    for (size_t start = 1; start + 1 < count;) {
        size_t end = std::min(count, start + CHUNK - 1), n = 1;
        for (size_t i = start; i < end; ++i)
            fan[n++] = vertex(i);
        batch_.AddConvex(fan, n, s);
        start = end - 1;
    }
}

void UiDrawContext::AddRect(const UiRect& local, const glm::vec4& uvRect, const glm::vec4& color,
                            const UiStyle& style) {
    if (local.size.x <= 0.0f || local.size.y <= 0.0f) return;
    glm::vec2 mn = local.Min(), mx = local.Max();
    // clockwise from the top-left on screen
    const glm::vec2 points[4] = {{mn.x, mx.y}, mx, {mx.x, mn.y}, mn};
    // The frame is y up but v grows downward, so the mx.y corners take uvRect.y.
    const glm::vec2 uvs[4] = {
        {uvRect.x, uvRect.y}, {uvRect.z, uvRect.y}, {uvRect.z, uvRect.w}, {uvRect.x, uvRect.w}};
    AddPolygon(points, uvs, 4, color, style);
}

void Graphic::Visit(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->GetKind<RectTransform>() : nullptr;
}

}  // namespace engine
