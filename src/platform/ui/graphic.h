#pragma once
// What every drawn interface element shares: a colour, whether it catches the pointer, and the
// geometry it gives the renderer. UiRenderer walks the canvases and calls Populate with a context
// that maps the element's own frame (canvas units, y up) to screen pixels and applies the
// canvas groups' alpha, masks' clip rects and shadows.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class UiDrawContext {
  public:
    UiDrawContext(UiBatch& batch, const glm::mat3& localToScreen, float alpha);

    // A convex polygon in the element's frame, uv per point.
    void AddPolygon(const glm::vec2* points, const glm::vec2* uvs, size_t count, const glm::vec4& color,
                    const UiStyle& style);
    // A rect in the element's frame; uvRect is u0, v0 (top-left), u1, v1 (bottom-right).
    void AddRect(const UiRect& local, const glm::vec4& uvRect, const glm::vec4& color, const UiStyle& style);

    glm::vec2 ToScreen(glm::vec2 local) const { return glm::vec2(localToScreen_ * glm::vec3(local, 1.0f)); }
    float Alpha() const { return alpha_; }

    // Masks: everything after this is scissored to the rect (pixels, top-left origin).
    void SetClip(bool on, const glm::vec4& rect);
    // Shadows: the element is drawn again offset (canvas units) in one colour whose alpha multiplies.
    void SetShadow(bool on, glm::vec2 offset, const glm::vec4& color);

  private:
    UiBatch& batch_;
    glm::mat3 localToScreen_;
    float alpha_;
    bool clip_ = false;
    glm::vec4 clipRect_{0.0f};
    bool shadow_ = false;
    glm::vec2 shadowOffset_{0.0f};
    glm::vec4 shadowColor_{0.0f};
};

class Graphic : public Behaviour {
  public:
    Graphic() { MarkKind<Graphic>(); }
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    void Visit(FieldVisitor& v) override;

    // The element's geometry for its rect (its own frame, pivot at the origin).
    virtual void Populate(UiDrawContext& ctx, const UiRect& rect) = 0;
    // Whether a point of its own frame catches the pointer.
    virtual bool HitTest(glm::vec2 local, const UiRect& rect) const { return rect.Contains(local); }

    // A button's tint multiplies the colour without changing it.
    void SetTint(const glm::vec4& tint) { tint_ = tint; }
    const glm::vec4& Tint() const { return tint_; }
    glm::vec4 DrawColor() const { return color * tint_; }

    RectTransform* rectTransform() const;

  private:
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
