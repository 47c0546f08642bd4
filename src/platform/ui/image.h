#pragma once
// A coloured rect, optionally showing a sprite (an image under Resources) or drawn as a rounded
// panel, and optionally filled only in part (progress bars, radial timers).
//   {"type": "Image", "color": "#ffb400", "cornerRadius": 48}
//   {"type": "Image", "sprite": "Sprites/coin", "preserveAspect": true}
//   {"type": "Image", "fillMethod": 3, "fillAmount": 0.25, "fillOrigin": 2}
// cornerRadius (canvas units, > 0) draws a procedural rounded rect and takes the place of a
// sprite; a radius above half the short side makes a pill. spriteBorder slices a sprite
// (left, bottom, right, top in sprite pixels, one pixel per canvas unit).
// points (3..MAX_SHAPE_POINTS) draws a star or, with innerRadius 1, a regular polygon inscribed in
// the rect instead (a rating star, a gem's crystal), turned by shapeRotation degrees; whole, unfilled.
//   {"type": "Image", "color": "#ffd93b", "points": 5, "innerRadius": 0.45}
#include <string>

#include "platform/render/render_types.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_geometry.h"

namespace engine {

class Image : public Graphic {
  public:
    std::string sprite;  // path under Resources without ".png"; empty: plain colour
    float cornerRadius = 0.0f;
    glm::vec4 spriteBorder{0.0f};
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    static constexpr int MAX_SHAPE_POINTS = 12;
    int points = 0;            // 0: a rect
    float innerRadius = 1.0f;  // of the outer one: below 1 a star, 1 a polygon
    float shapeRotation = 0.0f;

    void Visit(FieldVisitor& v) override;
    void Populate(UiDrawContext& ctx, const UiRect& rect) override;

    // The sprite's texture (loaded once per path), or one set by code.
    TexturePtr CurrentTexture();
    void SetTexture(TexturePtr texture);

  private:
    void PopulateShape(UiDrawContext& ctx, const UiRect& rect);

    TexturePtr texture_;
    std::string loaded_;
    bool textureFromCode_ = false;
};

// Resources/<path>.png through the asset root, cached; a missing file logs once and stays empty.
TexturePtr LoadUiSprite(const std::string& path);

}  // namespace engine
