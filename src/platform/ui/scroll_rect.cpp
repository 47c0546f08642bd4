// [SECTION] motion helpers | settings | bounds, in the content's parent frame | dragging
// [SECTION] glide and spring | normalized position
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"

namespace engine {

// Moves a content rect's anchoredPosition in response to drags, leftover velocity, or a normalized
// position set by code. Moves are measured with view_ and content_, two boxes in the content's
// parent frame, so UpdateBounds must run before CalculateOffset or NormalizedAxis reads them.
// OnBeginDrag stores the start points and OnDrag places the content from them. OnLateUpdate
// samples velocity during a drag, glides or springs after it, then compares the result with the
// last recorded state to decide whether to call onValueChanged.
ENGINE_REGISTER_COMPONENT(ScrollRect, "ScrollRect");

// [SECTION] motion helpers
namespace {
// How far content dragged `over` past an end follows the finger: less and less, never past a view.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return over;
    float sign = over < 0.0f ? -1.0f : 1.0f;
    // Pulling 100 past the end of a 1000-unit view gives 1000 * (1 - 1 / 1.055), about 52; pulling
    // 1000 gives about 355.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// A critically damped spring toward target (the usual game-engine SmoothDamp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps omega finite when elasticity is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any non-negative step, so a long frame
    // cannot make the spring blow up.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Both sides agree when the step began below the target and ended above it, or began above and
    // ended at or below it.
    if ((target - current > 0.0f) == (out > target)) {  // overshoot: settle on the target
        out = target;
        speed = 0.0f;
    }
    return out;
}
}  // namespace

// [SECTION] settings
void ScrollRect::Visit(FieldVisitor& v) {
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("movementType", movementType);
    v.Field("elasticity", elasticity);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
}

// Event sending skips disabled behaviours, so a drag cut off here would get no OnEndDrag and
// dragging_ would stay set after re-enabling.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = glm::vec2(0.0f);
}

// [SECTION] bounds, in the content's parent frame
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

UiLayout ScrollRect::ContentParentLayout() const {
    RectTransform* c = content.Get();
    return ComputeUiLayout(c ? c->gameObject()->Parent() : nullptr);
}

// Dividing by the layout's scale turns screen pixels into the canvas units that FromCanvas takes.
glm::vec2 ScrollRect::PointerInContentParent(glm::vec2 screen) const {
    UiLayout p = ContentParentLayout();
    return p.FromCanvas(screen / p.scale);
}

void ScrollRect::UpdateBounds() {
    RectTransform* c = content.Get();
    RectTransform* v = ViewRect();
    if (!c || !v) return;
    UiLayout p = ContentParentLayout();
    auto boundsOf = [&](const RectTransform& rt) {
        glm::vec2 corners[4];
        rt.GetCanvasCorners(corners);
        Bounds b{glm::vec2(1e30f), glm::vec2(-1e30f)};
        // Folding all four corners into min and max gives an upright box even when the rect is
        // rotated relative to the parent frame.
        for (const glm::vec2& k : corners) {
            glm::vec2 q = p.FromCanvas(k);
            b.min = glm::min(b.min, q);
            b.max = glm::max(b.max, q);
        }
        return b;
    };
    view_ = boundsOf(*v);
    content_ = boundsOf(*c);
    // content shorter than the view rests where its pivot puts it
    glm::vec2 excess = view_.Size() - content_.Size();
    // Widens content_ to the view's size on a short axis, split by the pivot. With a view 500
    // tall, content 300 tall and pivot 1, min drops by 200 and max stays, so content resting at
    // the top needs no correction.
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0.0f) {
            content_.min[a] -= excess[a] * c->pivot[a];
            content_.max[a] += excess[a] * (1.0f - c->pivot[a]);
        }
}

// Returns the shift that would make the content cover the view again after a move by delta; zero
// means there is no gap.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == ScrollMovement::Unrestricted) return offset;
    glm::vec2 mn = content_.min + delta, mx = content_.max + delta;
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        // A view of 0..100 with content at 20..220 has a gap of 20 at the low end, so the offset
        // is -20. UpdateBounds makes content_ at least as large as the view, so both ends do not
        // gap at once.
        if (mn[a] > view_.min[a])
            offset[a] = view_.min[a] - mn[a];
        else if (mx[a] < view_.max[a])
            offset[a] = view_.max[a] - mx[a];
    }
    return offset;
}

// A disabled axis keeps its present coordinate whatever the caller computed. The refresh after a
// move matters to OnLateUpdate, which compares content_ with prevContent_ afterwards.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    UpdateBounds();
}

// [SECTION] dragging
void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) {
    // Sent on the press itself, so touching a gliding list stops it even if no drag follows.
    velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content || !IsActiveAndEnabled()) return;
    UpdateBounds();
    pointerStart_ = PointerInContentParent(e.position);
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!dragging_ || !c || !IsActiveAndEnabled()) return;
    UpdateBounds();
    // Working from the stored start points, not the last position, keeps clamping and rubber
    // resistance from piling up across events.
    glm::vec2 position = contentStart_ + (PointerInContentParent(e.position) - pointerStart_);
    glm::vec2 offset = CalculateOffset(position - c->anchoredPosition);
    position += offset;
    // The offset has just put the content back on the edge; this lets part of the overrun out
    // again. An overrun of 100 gives offset -100, and the content ends about 52 past the edge of a
    // 1000-unit view.
    if (movementType == ScrollMovement::Elastic)
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], view_.Size()[a]);
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

// [SECTION] glide and spring
void ScrollRect::OnLateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    float dt = Time::UnscaledDeltaTime();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (dt > 0.0f) {
        if (!dragging_ && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
            glm::vec2 position = c->anchoredPosition;
            for (int a = 0; a < 2; ++a) {
                if (movementType == ScrollMovement::Elastic && offset[a] != 0.0f) {
                    float speed = velocity[a];
                    // Position plus offset is the edge itself, so the spring aims there from
                    // wherever the content is now.
                    position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                    velocity[a] = std::abs(speed) < 1.0f ? 0.0f : speed;
                } else if (inertia) {
                    // Raising to dt makes the slowdown independent of frame rate: at 0.135, half a
                    // second keeps about 0.367, and two halves keep 0.135.
                    velocity[a] *= std::pow(decelerationRate, dt);
                    // Decay alone would creep on for a long time, so a slow glide is cut to zero
                    // and the outer test can go idle.
                    if (std::abs(velocity[a]) < 1.0f) velocity[a] = 0.0f;
                    position[a] += velocity[a] * dt;
                } else {
                    velocity[a] = 0.0f;
                }
            }
            // The glide may have crossed an end in this step, so the correction is worked out
            // again for the new position.
            if (movementType == ScrollMovement::Clamped)
                position += CalculateOffset(position - c->anchoredPosition);
            SetContentAnchoredPosition(position);
        }
        // Blends in the content's real movement so one jerky frame does not set the throw speed.
        // At 1/60 s the velocity moves a sixth of the way to the sample; from 0.1 s up the sample
        // replaces it.
        if (dragging_ && inertia) {
            glm::vec2 now = (c->anchoredPosition - prevPosition_) / dt;
            velocity += (now - velocity) * std::min(1.0f, dt * 10.0f);
        }
    }
    // The first pass only records the state and raises no event. This must follow the velocity
    // sampling above, which needs the old prevPosition_.
    if (!hasPrev_ || view_ != prevView_ || content_ != prevContent_ || c->anchoredPosition != prevPosition_) {
        if (hasPrev_) onValueChanged.Invoke(NormalizedPosition());
        prevView_ = view_;
        prevContent_ = content_;
        prevPosition_ = c->anchoredPosition;
        hasPrev_ = true;
    }
}

// [SECTION] normalized position
float ScrollRect::NormalizedAxis(int axis) {
    // With nothing hidden the division below has no usable divisor, so the answer is simply one
    // end.
    if (content_.Size()[axis] <= view_.Size()[axis])
        return view_.min[axis] > content_.min[axis] ? 1.0f : 0.0f;
    // A view of 0..100 over content at -50..250 gives 50 / 200 = 0.25.
    return (view_.min[axis] - content_.min[axis]) / (content_.Size()[axis] - view_.Size()[axis]);
}

glm::vec2 ScrollRect::NormalizedPosition() {
    UpdateBounds();
    return {NormalizedAxis(0), NormalizedAxis(1)};
}

// Inverts NormalizedAxis: it finds where the content's low edge must lie and shifts by the
// difference. For a view of 0..100 and 300 units of content, 0.25 puts that edge at -50. The value
// is not clamped, and the horizontal and vertical switches do not apply here.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    float hidden = content_.Size()[axis] - view_.Size()[axis];
    float targetMin = view_.min[axis] - value * hidden;
    glm::vec2 position = c->anchoredPosition;
    position[axis] += targetMin - content_.min[axis];
    if (std::abs(position[axis] - c->anchoredPosition[axis]) > 0.001f) {
        c->anchoredPosition = position;
        UpdateBounds();
    }
    velocity[axis] = 0.0f;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    SetNormalizedAxis(0, p.x);
    SetNormalizedAxis(1, p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedAxis(0, x);
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedAxis(1, y);
}

}  // namespace engine
