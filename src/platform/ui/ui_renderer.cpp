/*
 * Each frame the active graphics are collected in drawing order and asked to write their geometry
 * into the batch. Transparent elements, and clipped ones lying wholly outside their clip rect, are
 * skipped. A drop shadow is the same graphic populated twice, shadow first, so that the element
 * covers it.
 */
#include "platform/ui/ui_renderer.h"

#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/shadow.h"
#include "platform/ui/ui_tree.h"

namespace engine {

namespace {
bool Overlaps(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// All four corners go through the matrix, since a rotated rect's extremes can come from any of
// them.
glm::vec4 ScreenBoundsOf(const UiElement& e) {
    glm::mat3 m = e.LocalToScreen();
    glm::vec2 mn = e.layout.rect.Min(), mx = e.layout.rect.Max();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 p : {mn, glm::vec2(mn.x, mx.y), mx, glm::vec2(mx.x, mn.y)}) {
        glm::vec2 s(m * glm::vec3(p, 1.0f));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

void UiRenderer::Build(UiBatch& out, int screenW, int screenH) {
    static std::vector<UiElement> elements;  // reused: the list is rebuilt every frame
    UiTree::Collect(screenW, screenH, elements);
    for (const UiElement& e : elements) {
        if (e.alpha <= 0.0f) continue;
        // scroll lists: items scrolled out of their viewport cost nothing
        if (e.clip && !Overlaps(ScreenBoundsOf(e), e.clipRect)) continue;
        UiDrawContext ctx(out, e.LocalToScreen(), e.alpha);
        ctx.SetClip(e.clip, e.clipRect);
        if (e.shadow) {
            ctx.SetShadow(true, e.shadow->effectDistance, e.shadow->effectColor);
            e.graphic->Populate(ctx, e.layout.rect);
            ctx.SetShadow(false, {}, {});
        }
        e.graphic->Populate(ctx, e.layout.rect);
    }
    // Clearing keeps the capacity for the next frame and leaves no graphic pointers behind.
    elements.clear();
}

}  // namespace engine
