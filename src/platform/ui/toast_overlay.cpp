/*
 * Draws the current toast into a UiBatch in screen pixels, with y running down. The text is laid
 * out first because its bounds set the pill's size, and the pill is added before the glyphs so
 * they lie on top. Static variables carry the last layout between calls, so calls must stay on one
 * thread.
 */
#include "platform/ui/toast_overlay.h"

#include <algorithm>
#include <string>

#include "platform/android/toast_queue.h"
#include "platform/render/font_texture.h"
#include "platform/render/text_layout.h"
#include "platform/ui/ui_geometry.h"

namespace engine {

void DrawToastOverlay(UiBatch& batch, int screenW, int screenH) {
    auto toast = ToastQueue::Current();
    auto font = GameFont();
    TexturePtr fontTex = GameFontTexture();
    if (!toast || toast->text.empty() || !font || !fontTex) return;
    // Sizes are given for a short side of 1080 pixels; at 720 the font comes out at about 29
    // pixels.
    float scale = static_cast<float>(std::min(screenW, screenH)) / 1080.0f;
    TextStyle style;
    style.fontSize = 44.0f * scale;
    style.maxWidth = static_cast<float>(screenW) * 0.8f;
    style.alignH = TextAlignH::Center;
    style.alignV = TextAlignV::Middle;
    // a toast stays for seconds: lay it out when it or the screen changes, not every frame
    static TextLayout text;
    static std::string laidOut;
    static TextStyle laidOutStyle;
    static const FontAtlas* laidOutFont = nullptr;
    // Font size and wrap width are the style fields that depend on the screen.
    if (laidOut != toast->text || laidOutFont != font.get() || laidOutStyle.fontSize != style.fontSize ||
        laidOutStyle.maxWidth != style.maxWidth) {
        text = TextLayout::Build(*font, toast->text, style);
        laidOut = toast->text;
        laidOutStyle = style;
        laidOutFont = font.get();
    }
    // Padding is 32 at each side and 20 above and below, before scaling.
    glm::vec2 size = text.Bounds().Size() + glm::vec2(64.0f, 40.0f) * scale;
    glm::vec2 centre(static_cast<float>(screenW) * 0.5f, static_cast<float>(screenH) * 0.86f);
    glm::vec2 topLeft = centre - size * 0.5f;
    float a = toast->alpha;

    // a pill: two half discs and the band between them
    glm::vec4 bg(0.08f, 0.08f, 0.1f, 0.82f * a);
    // Each cap is half as wide as it is tall, which keeps the half disc round. The max below stops
    // the band's width going negative when the pill is narrower than it is tall.
    float r = size.y * 0.5f;
    UiStyle disc;
    disc.texture = RoundedCornerTexture();
    batch.AddQuad({topLeft, {r, size.y}, {0.0f, 0.0f, 0.5f, 1.0f}, bg, disc});
    batch.AddQuad({topLeft + glm::vec2(size.x - r, 0.0f), {r, size.y}, {0.5f, 0.0f, 1.0f, 1.0f}, bg, disc});
    batch.AddQuad(
        {topLeft + glm::vec2(r, 0.0f), {std::max(0.0f, size.x - 2.0f * r), size.y}, {0, 0, 1, 1}, bg, {}});

    UiStyle glyphs;
    glyphs.texture = fontTex;
    glyphs.text = true;
    // The layout is centred and built without a box, so its quads are placed relative to the
    // pill's centre.
    for (const GlyphQuad& q : text.Quads())
        batch.AddQuad({centre + q.min,
                       q.max - q.min,
                       {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y},
                       glm::vec4(1.0f, 1.0f, 1.0f, a),
                       glyphs});
}

}  // namespace engine
