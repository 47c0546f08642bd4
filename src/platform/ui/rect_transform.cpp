/*
 * Computes where interface objects sit by walking up to the outermost canvas and composing one
 * child layout per level on the way back down. A layout pairs a rect, whose origin is the object's
 * pivot, with a matrix to canvas units. Corners, bounds and pointer tests all derive from it.
 * Nothing is cached, so each query repeats the walk; code needing several values can keep one
 * Layout result.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/safe_area.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform, "RectTransform");

void RectTransform::Visit(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

namespace {
// The element's own frame inside its parent's: translate to the pivot, then the Transform's
// rotation and scale (a y or x turn flattens the element, as a card flip does).
glm::mat3 LocalFrame(glm::vec2 pivotPos, const Transform& t) {
    // Dropping z from the turned axes does the flattening: a 60 degree turn about y leaves an x
    // axis of length 0.5, so the element is drawn at half width.
    glm::vec3 ax = t.localRotation * glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 ay = t.localRotation * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(glm::vec2(ax) * t.localScale.x, 0.0f);
    m[1] = glm::vec3(glm::vec2(ay) * t.localScale.y, 0.0f);
    m[2] = glm::vec3(pivotPos, 1.0f);
    return m;
}

UiLayout ScreenRootLayout(int screenW, int screenH) {
    UiLayout l;
    glm::vec2 size(static_cast<float>(screenW), static_cast<float>(screenH));
    // The rect is centred on the origin, and the matrix moves it by half the size so that canvas
    // 0, 0 is the bottom-left corner.
    l.rect = {-size * 0.5f, size};
    l.toCanvas[2] = glm::vec3(size * 0.5f, 1.0f);
    l.canvasSize = size;
    return l;
}
}  // namespace

UiLayout ChildUiLayout(const UiLayout& parent, const GameObject& child) {
    UiLayout out = parent;
    const Transform& t = *child.transform();
    const RectTransform* rt = child.GetKind<RectTransform>();
    if (!rt) {
        // The parent's rect is kept unchanged; only the frame moves, so children still anchor to
        // an area of the parent's size.
        out.toCanvas = parent.toCanvas * LocalFrame(glm::vec2(t.localPosition), t);
        return out;
    }
    UiRect p = parent.rect;
    // With a SafeArea, the anchors below measure the reduced rect. The screen size is recovered as
    // canvas size times scale, and the 0.5 rounds it to the nearest pixel.
    if (const SafeArea* safe = child.GetKind<SafeArea>())
        p = safe->Inside(parent, static_cast<int>(parent.canvasSize.x * parent.scale + 0.5f),
                         static_cast<int>(parent.canvasSize.y * parent.scale + 0.5f));
    glm::vec2 pMin = p.Min(), pSize = p.size;
    glm::vec2 aMin = pMin + rt->anchorMin * pSize;
    glm::vec2 aMax = pMin + rt->anchorMax * pSize;
    // Example on x: a parent from -200 to 200, anchors 0 and 1, sizeDelta -40 and pivot 0.5 give
    // size 360, pivotPos 0 and a rect from -180 to 180. With equal anchors the size is just
    // sizeDelta.
    glm::vec2 size = aMax - aMin + rt->sizeDelta;
    glm::vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition + glm::vec2(t.localPosition);
    out.rect = {-rt->pivot * size, size};
    out.toCanvas = parent.toCanvas * LocalFrame(pivotPos, t);
    return out;
}

UiLayout ComputeUiLayout(const GameObject* object) {
    return ComputeUiLayout(object, Screen::Width(), Screen::Height());
}

namespace {
// Down from the outermost canvas (or the screen) to g; a recursion, not a list, so that layout
// queries in a frame allocate nothing.
UiLayout LayoutFrom(const GameObject* g, const GameObject* rootCanvas, int screenW, int screenH) {
    // Stops at the outermost canvas, so transforms above it have no effect. Without a canvas,
    // rootCanvas is null and the climb ends at the object that has no parent.
    if (g == rootCanvas) return g->GetKind<Canvas>()->RootLayout(screenW, screenH);
    UiLayout parent = g->Parent() ? LayoutFrom(g->Parent(), rootCanvas, screenW, screenH)
                                  : ScreenRootLayout(screenW, screenH);
    return ChildUiLayout(parent, *g);
}
}  // namespace

UiLayout ComputeUiLayout(const GameObject* object, int screenW, int screenH) {
    if (!object) return ScreenRootLayout(screenW, screenH);
    // The outermost canvas lays out the whole tree; nested canvases are ordinary elements.
    const GameObject* rootCanvas = nullptr;
    // Runs to the top without stopping, because the last canvas found is the outermost.
    for (const GameObject* g = object; g; g = g->Parent())
        if (g->GetKind<Canvas>()) rootCanvas = g;
    return LayoutFrom(object, rootCanvas, screenW, screenH);
}

UiLayout RectTransform::Layout() const {
    return ComputeUiLayout(gameObject());
}

UiRect RectTransform::Rect() const {
    return Layout().rect;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const GameObject* parent = gameObject() ? gameObject()->Parent() : nullptr;
    glm::vec2 parentSize = ComputeUiLayout(parent).rect.size;
    int a = axis == 0 ? 0 : 1;
    // Inverts the size formula of ChildUiLayout: for width 360 under a 400 wide parent with
    // anchors 0 and 1, sizeDelta becomes -40.
    sizeDelta[a] = size - (anchorMax[a] - anchorMin[a]) * parentSize[a];
}

void RectTransform::SetWidth(float width) {
    SetSizeWithCurrentAnchors(0, width);
}
void RectTransform::SetHeight(float height) {
    SetSizeWithCurrentAnchors(1, height);
}

void RectTransform::GetCanvasCorners(glm::vec2 out[4]) const {
    UiLayout l = Layout();
    glm::vec2 mn = l.rect.Min(), mx = l.rect.Max();
    out[0] = l.ToCanvas(mn);
    out[1] = l.ToCanvas({mn.x, mx.y});
    out[2] = l.ToCanvas(mx);
    out[3] = l.ToCanvas({mx.x, mn.y});
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    glm::vec2 c[4];
    GetCanvasCorners(c);
    float s = Layout().scale;
    for (int i = 0; i < 4; ++i)
        out[i] = glm::vec3(c[i] * s, 0.0f);
}

UiRect RectTransform::CanvasRect() const {
    glm::vec2 c[4];
    GetCanvasCorners(c);
    glm::vec2 mn = c[0], mx = c[0];
    for (const glm::vec2& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn, mx - mn};
}

UiRect RectTransform::ScreenRect() const {
    float s = Layout().scale;
    UiRect r = CanvasRect();
    float h = static_cast<float>(Screen::Height());
    // Flips y, so the top edge becomes the minimum: at height 1000 and scale 2, a rect from y 100
    // to 150 starts at 700 and is 100 tall.
    return {{r.position.x * s, h - r.Max().y * s}, r.size * s};
}

glm::vec2 RectTransform::ScreenPointToLocal(glm::vec2 screen) const {
    UiLayout l = Layout();
    // Pixels become canvas units before the inverse mapping; both have a bottom-left origin, so y
    // needs no flip.
    return l.FromCanvas(screen / l.scale);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    // Testing in the element's own frame follows its rotation, where ScreenRect would also accept
    // the corners of its bounds.
    return Rect().Contains(ScreenPointToLocal(screen));
}

}  // namespace engine
