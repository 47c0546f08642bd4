/*
 * Draws an image as one of several looks: a star or polygon, a rounded panel, a sprite or a plain
 * rect. A shape returns early and skips the fill. The others become a list of cells, each a rect
 * with its uv range, which EmitCells receives together with the fill region. Sprites come from a
 * cache shared by all images, keyed by resolved file path.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_registry.h"
#include "platform/render/image_loader.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image, "Image");

namespace {
std::map<std::string, TexturePtr>& SpriteCache() {
    static std::map<std::string, TexturePtr> cache;
    return cache;
}
// The initialiser exists for its side effect: it registers a reset callback that drops the cached
// textures, and the constant itself is never read.
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] { SpriteCache().clear(); }), true);
}  // namespace

TexturePtr LoadUiSprite(const std::string& path) {
    std::string file = Assets::Path("Resources/" + path + ".png");
    if (file.empty()) return nullptr;
    auto& cache = SpriteCache();
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    TexturePtr t = LoadTexture(file);  // logs a missing file
    // A null result is stored too, so a failed load is not tried again until the cache is cleared.
    cache[file] = t;
    return t;
}

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("sprite", sprite);
    v.Field("cornerRadius", cornerRadius);
    v.Field("spriteBorder", spriteBorder);
    v.Field("preserveAspect", preserveAspect);
    v.Field("fillMethod", fillMethod);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillAmount", fillAmount);
    v.Field("fillClockwise", fillClockwise);
    v.Field("points", points, 0, MAX_SHAPE_POINTS);
    v.Field("innerRadius", innerRadius, 0.05f, 1.0f);
    v.Field("shapeRotation", shapeRotation);
}

TexturePtr Image::CurrentTexture() {
    // Reloads only when the sprite name differs from the one last loaded, so sprite can be
    // assigned directly. A texture set by code wins until it is removed.
    if (!textureFromCode_ && loaded_ != sprite) {
        loaded_ = sprite;
        texture_ = sprite.empty() ? nullptr : LoadUiSprite(sprite);
    }
    return texture_;
}

void Image::SetTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    // Tests the member because the parameter has just been moved from. Passing null hands control
    // back to sprite, and clearing loaded_ makes the next CurrentTexture load it again.
    textureFromCode_ = texture_ != nullptr;
    loaded_.clear();
}

void Image::PopulateShape(UiDrawContext& ctx, const UiRect& rect) {
    const int n = std::clamp(points, 3, MAX_SHAPE_POINTS);
    const bool star = innerRadius < 1.0f;
    const glm::vec2 c = rect.Center(), radius = rect.size * 0.5f;
    // Half the angle between outer points, so even indices are tips and odd ones the notches
    // between: 5 points give 36 degrees a step and tips 72 apart.
    const float step = glm::pi<float>() / static_cast<float>(n);
    const float start = glm::radians(90.0f + shapeRotation);  // the first point straight up
    auto at = [&](int i, float scale) {
        const float a = start + step * static_cast<float>(i);
        return c + glm::vec2(std::cos(a), std::sin(a)) * radius * scale;
    };
    const glm::vec2 uv[3] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    const UiStyle style;
    const glm::vec4 color = DrawColor();
    // A fan of triangles from the centre: each outer point with the inner points either side.
    for (int i = 0; i < 2 * n; i += 2) {
        // A star is not convex and AddPolygon needs convex input, so each tip is split into two
        // triangles meeting on the line from the centre.
        if (star) {
            const glm::vec2 left[3] = {c, at(i - 1, innerRadius), at(i, 1.0f)};
            const glm::vec2 right[3] = {c, at(i, 1.0f), at(i + 1, innerRadius)};
            ctx.AddPolygon(left, uv, 3, color, style);
            ctx.AddPolygon(right, uv, 3, color, style);
        } else {
            const glm::vec2 piece[3] = {c, at(i, 1.0f), at(i + 2, 1.0f)};
            ctx.AddPolygon(piece, uv, 3, color, style);
        }
    }
}

void Image::Populate(UiDrawContext& ctx, const UiRect& rect) {
    if (points > 0) return PopulateShape(ctx, rect);
    FillPieces region = FillRegion(fillMethod, fillOrigin, fillAmount, fillClockwise);
    if (region.empty()) return;
    UiStyle style;
    ImageCells cells;
    UiRect r = rect;
    if (cornerRadius > 0.0f) {
        style.texture = RoundedCornerTexture();
        // Limits the radius to half of each side so that opposite corners cannot overlap: 48 on a
        // 200 by 60 rect becomes 30, a pill.
        float b = std::min({cornerRadius, r.size.x * 0.5f, r.size.y * 0.5f});
        cells = SlicedCells(r, glm::vec4(b), glm::vec4(0.5f));
    } else if (TexturePtr tex = CurrentTexture(); tex && tex->width > 0 && tex->height > 0) {
        style.texture = tex;
        glm::vec2 texSize(static_cast<float>(tex->width), static_cast<float>(tex->height));
        if (preserveAspect && r.size.x > 0.0f && r.size.y > 0.0f) {
            // The smaller ratio fits the whole sprite inside: 200 by 100 in a 100 by 100 rect
            // scales by 0.5 to 100 by 50, centred. The fill below also uses this fitted rect.
            float s = std::min(r.size.x / texSize.x, r.size.y / texSize.y);
            glm::vec2 fit = texSize * s;
            r = {r.Center() - fit * 0.5f, fit};
        }
        if (spriteBorder != glm::vec4(0.0f)) {
            // spriteBorder runs left, bottom, right, top, while the uv border runs left, top,
            // right, bottom, hence w before y.
            glm::vec4 uvBorder(spriteBorder.x / texSize.x, spriteBorder.w / texSize.y,
                               spriteBorder.z / texSize.x, spriteBorder.y / texSize.y);
            cells = SlicedCells(r, spriteBorder, uvBorder);
        } else {
            cells.push_back({r, {0.0f, 0.0f}, {1.0f, 1.0f}});
        }
    } else {
        cells.push_back({r, {0.0f, 0.0f}, {1.0f, 1.0f}});
    }
    EmitCells(ctx, r, cells, region, DrawColor(), style);
}

}  // namespace engine
