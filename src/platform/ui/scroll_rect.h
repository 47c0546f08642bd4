#pragma once
// A scroll view: a content rect moved inside a viewport by dragging, which keeps gliding after
// release and slows by decelerationRate (the share of speed left after one second). Edges are
// elastic by default: dragged past an end the content follows at a falling rate and springs
// back in about `elasticity` seconds; Clamped stops hard at the ends. Unscaled time, so a
// paused game still scrolls its shop. Horizontal by default; vertical works the same way.
//   {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport"}
// Positions and velocity are in the units of the content's parent (canvas units when nothing
// between them is scaled); normalized positions run 0 (left / bottom end) to 1.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace engine {

// Scene files: 0 unrestricted, 1 elastic, 2 clamped.
enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll view's own rect
    bool horizontal = true;
    bool vertical = false;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    glm::vec2 velocity{0.0f};
    UiEvent<glm::vec2> onValueChanged;  // the normalized position, once per frame it moved

    void Visit(FieldVisitor& v) override;
    void OnDisable() override;
    void OnLateUpdate() override;

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    // Setting a position jumps there and stops any glide.
    glm::vec2 NormalizedPosition();
    void SetNormalizedPosition(glm::vec2 p);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);

    bool IsDragging() const { return dragging_; }
    void StopMovement() { velocity = glm::vec2(0.0f); }

  private:
    struct Bounds {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec2 Size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };
    RectTransform* ViewRect() const;
    UiLayout ContentParentLayout() const;
    glm::vec2 PointerInContentParent(glm::vec2 screen) const;
    void UpdateBounds();
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    float NormalizedAxis(int axis);
    void SetNormalizedAxis(int axis, float value);

    Bounds view_, content_;
    Bounds prevView_, prevContent_;
    glm::vec2 prevPosition_{0.0f};
    bool hasPrev_ = false;
    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
};

}  // namespace engine
