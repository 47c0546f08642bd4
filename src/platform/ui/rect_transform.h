#pragma once
// Where an interface element sits inside its parent: anchors, pivot, size and position, in canvas
// units with the origin at the bottom-left and y up (as Input's pointer). Everything is computed
// on demand from the parent chain up to the root Canvas, so reads are always current.
//
// The object's Transform takes part too: localPosition.xy adds to anchoredPosition, localScale.xy
// scales about the pivot and the rotation turns the element (tweens move, pop and spin interface
// objects through their Transform).
#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace engine {

class Canvas;
class GameObject;

// x, y is the minimum corner; in canvas units y grows upward, in screen pixels downward.
struct UiRect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Min() const { return position; }
    glm::vec2 Max() const { return position + size; }
    glm::vec2 Center() const { return position + size * 0.5f; }
    float Width() const { return size.x; }
    float Height() const { return size.y; }
    bool Contains(glm::vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x <= position.x + size.x &&
               p.y <= position.y + size.y;
    }
    bool operator==(const UiRect&) const = default;
};

// One object's placement: its rect in its own frame (pivot at the origin) and that frame's
// mapping to canvas units.
struct UiLayout {
    glm::mat3 toCanvas{1.0f};
    UiRect rect;
    Canvas* canvas = nullptr;  // the root canvas; empty off a canvas (units are then pixels)
    float scale = 1.0f;        // screen pixels per canvas unit
    glm::vec2 canvasSize{0.0f};

    glm::vec2 ToCanvas(glm::vec2 local) const { return glm::vec2(toCanvas * glm::vec3(local, 1.0f)); }
    glm::vec2 FromCanvas(glm::vec2 canvasPoint) const {
        return glm::vec2(glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f));
    }
};

class RectTransform : public Component {
  public:
    RectTransform() { MarkKind<RectTransform>(); }
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    void Visit(FieldVisitor& v) override;

    // The rect in the element's own frame, pivot at the origin (canvas units).
    UiRect Rect() const;
    glm::vec2 Size() const { return Rect().size; }
    // Set sizeDelta so the rect has this size with the current anchors.
    void SetWidth(float width);
    void SetHeight(float height);
    void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0 = x, 1 = y

    // Corners bottom-left, top-left, top-right, bottom-right, in canvas units.
    void GetCanvasCorners(glm::vec2 out[4]) const;
    // The same corners in screen pixels, origin bottom-left (the world space of a screen canvas).
    void GetWorldCorners(glm::vec3 out[4]) const;
    // Axis-aligned bounds in canvas units (origin bottom-left).
    UiRect CanvasRect() const;
    // Axis-aligned bounds in screen pixels, origin top-left (as UiBatch draws).
    UiRect ScreenRect() const;

    // A pointer position (pixels, origin bottom-left) in the element's own frame.
    glm::vec2 ScreenPointToLocal(glm::vec2 screen) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    Canvas* RootCanvas() const { return Layout().canvas; }
    UiLayout Layout() const;
};

// The placement of any object (with or without a RectTransform) for the current screen.
UiLayout ComputeUiLayout(const GameObject* object);
UiLayout ComputeUiLayout(const GameObject* object, int screenW, int screenH);
// A child's placement from its parent's; an object without a RectTransform fills its parent.
UiLayout ChildUiLayout(const UiLayout& parent, const GameObject& child);

}  // namespace engine
