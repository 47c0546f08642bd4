/*
 * Lays out a label's string and emits one textured quad per glyph. Populate takes the placed
 * glyphs from LayoutFor, which gets a size from ResolvedFontSize and rebuilds only when its key
 * differs. fitKey_ guards the size search and built_ the finished layout, so anything StyleFor
 * reads must also be compared by Key. The Preferred methods bypass both caches and measure on each
 * call.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/font_texture.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text, "Text");

std::shared_ptr<FontAtlas> UiFont() {
    return GameFont();
}

TexturePtr UiFontTexture() {
    return GameFontTexture();
}

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
    v.Field("outlineColor", outlineColor);
    v.Field("outlineWidth", outlineWidth);
    v.Field("wrap", wrap);
    v.Field("autoSize", autoSize);
    v.Field("minFontSize", minFontSize);
    v.Field("lineSpacing", lineSpacing);
}

TextStyle Text::StyleFor(float size, glm::vec2 box) const {
    TextStyle s;
    s.fontSize = size;
    s.lineSpacing = lineSpacing;
    s.maxWidth = wrap ? box.x : 0.0f;
    // Anchors run row by row, so 5 (middle right) gives column 2 and row 1. Clamping keeps an
    // out-of-range scene value on the grid.
    int a = std::clamp(static_cast<int>(alignment), 0, 8);
    s.alignH = static_cast<TextAlignH>(a % 3);
    s.alignV = static_cast<TextAlignV>(a / 3);
    return s;
}

float Text::ResolvedFontSize(glm::vec2 rectSize) {
    if (!autoSize) return fontSize;
    auto font = UiFont();
    if (!font) return fontSize;
    if (fitKey_.Matches(*this, fontSize, rectSize, font.get())) return fitFor_;
    auto fits = [&](float size) {
        glm::vec2 m = TextLayout::Measure(*font, text, StyleFor(size, rectSize));
        return m.x <= rectSize.x + 0.01f && m.y <= rectSize.y + 0.01f;
    };
    // If minFontSize exceeds fontSize the range is empty and the label keeps fontSize.
    float lo = std::min(minFontSize, fontSize), hi = fontSize;
    if (fits(hi)) {
        lo = hi;
    } else {
        // Sizes that fit raise lo and sizes that do not lower hi; a range of 10..40 drops below
        // 0.25 after seven halvings. lo starts untested, so text too big even at the minimum is
        // drawn at the minimum.
        for (int i = 0; i < 12 && hi - lo > 0.25f; ++i) {
            float mid = (lo + hi) * 0.5f;
            (fits(mid) ? lo : hi) = mid;
        }
    }
    fitKey_.Set(*this, fontSize, rectSize, font.get());
    fitFor_ = lo;
    return lo;
}

const TextLayout& Text::LayoutFor(glm::vec2 rectSize) {
    auto font = UiFont();
    if (!font) {
        layout_ = TextLayout();
        return layout_;
    }
    float size = ResolvedFontSize(rectSize);
    if (!built_.Matches(*this, size, rectSize, font.get())) {
        layout_ = TextLayout::Build(*font, text, StyleFor(size, rectSize), rectSize);
        built_.Set(*this, size, rectSize, font.get());
    }
    return layout_;
}

float Text::PreferredWidth() const {
    auto font = UiFont();
    if (!font) return 0.0f;
    TextStyle s = StyleFor(fontSize, glm::vec2(0.0f));
    s.maxWidth = 0.0f;
    return TextLayout::Measure(*font, text, s).x;
}

float Text::PreferredHeight() const {
    auto font = UiFont();
    const RectTransform* rt = rectTransform();
    if (!font) return 0.0f;
    glm::vec2 box = rt ? rt->Rect().size : glm::vec2(0.0f);
    return TextLayout::Measure(*font, text, StyleFor(fontSize, box)).y;
}

void Text::Populate(UiDrawContext& ctx, const UiRect& rect) {
    if (text.empty()) return;
    auto font = UiFont();
    TexturePtr tex = UiFontTexture();
    if (!font || !tex) return;
    const TextLayout& layout = LayoutFor(rect.size);
    float size = ResolvedFontSize(rect.size);
    UiStyle style;
    style.texture = tex;
    style.text = true;
    style.outlineColor = outlineColor;
    if (outlineWidth > 0.0f && size > 0.0f) {
        // Converts canvas units to atlas pixels, capped just inside the distance field's spread.
        // With a base size of 64, an outline of 6 at font size 96 is 4 atlas pixels before the
        // cap.
        float atlasPx = std::min(outlineWidth * font->BaseSize() / size, font->Spread() - 0.5f);
        style.outlineWidth = atlasPx * font->SampleStep();
    }
    glm::vec4 c = DrawColor();
    glm::vec2 topLeft(rect.Min().x, rect.Max().y);
    for (const GlyphQuad& q : layout.Quads()) {
        // Layout y runs down and canvas y runs up, so the glyph's lower edge comes from q.max.y.
        UiRect local{{topLeft.x + q.min.x, topLeft.y - q.max.y}, q.max - q.min};
        ctx.AddRect(local, glm::vec4(q.uvMin, q.uvMax), c, style);
    }
}

}  // namespace engine
