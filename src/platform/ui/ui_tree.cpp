/*
 * Collect starts at each root canvas and walks the object tree, flattening it into a list of
 * elements in drawing order. Alpha, raycast blocking and the clip rect travel down by value in a
 * Branch, so what one child changes does not reach its siblings. The raycasts read that list
 * backwards, so what is drawn last is hit first. Clip rects are in pixels from the top left but
 * pointer positions from the bottom left, so the clip test flips y.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/shadow.h"

namespace engine {

// glm matrices are filled by column: scale x, scale and negate y, then move by the screen height.
// At scale 2 on a screen 600 pixels high, the canvas point (10, 20) becomes (20, 560).
glm::mat3 UiElement::LocalToScreen() const {
    float s = layout.scale;
    glm::mat3 f(1.0f);
    f[0] = glm::vec3(s, 0.0f, 0.0f);
    f[1] = glm::vec3(0.0f, -s, 0.0f);
    f[2] = glm::vec3(0.0f, static_cast<float>(screenHeight), 1.0f);
    return f * layout.toCanvas;
}

namespace {
struct Branch {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clip = false;
    glm::vec4 clipRect{0.0f};
};

glm::vec4 ScreenBounds(const UiLayout& l, int screenH) {
    glm::vec2 mn = l.rect.Min(), mx = l.rect.Max();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 p : {mn, glm::vec2(mn.x, mx.y), mx, glm::vec2(mx.x, mn.y)}) {
        glm::vec2 c = l.ToCanvas(p) * l.scale;
        glm::vec2 px(c.x, static_cast<float>(screenH) - c.y);
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    // Rects that do not meet give a zero size, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Walker {
    int w, h;
    std::vector<UiElement>& out;

    void Visit(const GameObject& g, const UiLayout& l, Branch b) {
        // All groups are asked first, because one that ignores its parents must reset the
        // inherited values before any group here multiplies its own alpha in.
        bool ignoreParents = false;
        g.ForEachKind<CanvasGroup>(
            [&](const CanvasGroup* cg) { ignoreParents |= cg->Enabled() && cg->ignoreParentGroups; });
        if (ignoreParents) {
            b.alpha = 1.0f;
            b.blocksRaycasts = true;
        }
        g.ForEachKind<CanvasGroup>([&](const CanvasGroup* cg) {
            if (cg->Enabled()) {
                b.alpha *= std::clamp(cg->alpha, 0.0f, 1.0f);
                b.blocksRaycasts &= cg->blocksRaycasts;
            }
        });
        Shadow* shadow = g.GetKind<Shadow>();
        if (shadow && !shadow->Enabled()) shadow = nullptr;
        g.ForEachKind<Graphic>([&](Graphic* gr) {
            if (gr->Enabled() && !gr->IsDestroyed())
                out.push_back({gr, l, b.alpha, b.blocksRaycasts, b.clip, b.clipRect, shadow, h});
        });
        // Comes after this object's own graphics are stored, so the mask cuts only what lies below
        // it in the tree.
        if (const RectMask2D* m = g.GetKind<RectMask2D>(); m && m->Enabled()) {
            glm::vec4 r = ScreenBounds(l, h);
            b.clipRect = b.clip ? Intersect(b.clipRect, r) : r;
            b.clip = true;
        }
        for (size_t i = 0; i < g.ChildCount(); ++i) {
            const GameObject& child = *g.Child(i);
            if (!child.ActiveInHierarchy()) continue;  // destroyed objects read inactive at once
            // A disabled nested canvas hides its whole subtree.
            if (const Canvas* c = child.GetKind<Canvas>(); c && !c->Enabled()) continue;
            Visit(child, ChildUiLayout(l, child), b);
        }
    }
};

bool InClip(const UiElement& e, glm::vec2 screen) {
    if (!e.clip) return true;
    glm::vec2 p(screen.x, static_cast<float>(e.screenHeight) - screen.y);
    return p.x >= e.clipRect.x && p.y >= e.clipRect.y && p.x <= e.clipRect.x + e.clipRect.z &&
           p.y <= e.clipRect.y + e.clipRect.w;
}

bool Hits(const UiElement& e, glm::vec2 screen) {
    if (!e.graphic->raycastTarget || !e.blocksRaycasts || !InClip(e, screen)) return false;
    // A collapsed transform or scale has no inverse to bring the pointer back into the element's
    // frame.
    if (std::abs(glm::determinant(e.layout.toCanvas)) < 1e-12f || e.layout.scale <= 0.0f) return false;
    glm::vec2 local = e.layout.FromCanvas(screen / e.layout.scale);
    return e.graphic->HitTest(local, e.layout.rect);
}
}  // namespace

void UiTree::Collect(int screenW, int screenH, std::vector<UiElement>& out) {
    out.clear();
    Walker walker{screenW, screenH, out};
    static std::vector<Canvas*> roots;  // main thread only, as the whole interface
    Canvas::RootCanvases(roots);
    for (Canvas* c : roots)
        walker.Visit(*c->gameObject(), c->RootLayout(screenW, screenH), {});
}

GameObject* UiTree::Raycast(const std::vector<UiElement>& elements, glm::vec2 screen) {
    // The test reads i before decrementing it, so the loop reaches index 0 and does not run on an
    // empty list.
    for (size_t i = elements.size(); i-- > 0;)
        if (Hits(elements[i], screen)) return elements[i].graphic->gameObject();
    return nullptr;
}

std::vector<GameObject*> UiTree::RaycastAll(const std::vector<UiElement>& elements, glm::vec2 screen) {
    std::vector<GameObject*> out;
    for (size_t i = elements.size(); i-- > 0;)
        if (Hits(elements[i], screen)) out.push_back(elements[i].graphic->gameObject());
    return out;
}

}  // namespace engine
