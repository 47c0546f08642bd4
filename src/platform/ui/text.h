#pragma once
// A label in the game's bold font (SDF atlas, so any size stays crisp), with an optional outline,
// aligned in its rect by one of nine anchors, wrapped at the rect's width, and optionally shrunk
// to fit. Text overflows its rect vertically when it does not fit and is not auto-sized.
//   {"type": "Text", "text": "LEVEL 3", "fontSize": 96, "outlineWidth": 6, "alignment": 4}
// outlineWidth is in canvas units; it is limited by the font atlas to about 0.16 of fontSize.
// Labels do not catch the pointer unless raycastTarget is set, so text over a button or over
// the game never swallows a tap.
#include <memory>
#include <string>

#include "platform/render/text_layout.h"
#include "platform/ui/graphic.h"

namespace engine {

// Scene files spell these as numbers, top-left first, row by row (4 = middle centre).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 40.0f;  // em size in canvas units; the largest size when auto-sized
    TextAnchor alignment = TextAnchor::MiddleCenter;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;
    bool wrap = true;
    bool autoSize = false;
    float minFontSize = 10.0f;
    float lineSpacing = 1.0f;

    void Visit(FieldVisitor& v) override;
    void Populate(UiDrawContext& ctx, const UiRect& rect) override;
    void SetText(std::string t) { text = std::move(t); }

    // The size the label draws at in a rect of this size (fontSize, or smaller when auto-sized).
    float ResolvedFontSize(glm::vec2 rectSize);
    // The glyphs placed in the rect (y down from its top-left), as drawn.
    const TextLayout& LayoutFor(glm::vec2 rectSize);
    // Width on one line, and height when wrapped at the current width, at fontSize.
    float PreferredWidth() const;
    float PreferredHeight() const;

  private:
    struct Key {
        std::string text;
        float size = -1.0f;
        glm::vec2 box{-1.0f};
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        float lineSpacing = 0.0f;
        const FontAtlas* font = nullptr;
        // Compared every frame, copied only when the layout is rebuilt.
        bool Matches(const Text& t, float size, glm::vec2 box, const FontAtlas* f) const {
            return this->size == size && this->box == box && alignment == t.alignment && wrap == t.wrap &&
                   lineSpacing == t.lineSpacing && font == f && text == t.text;
        }
        void Set(const Text& t, float size, glm::vec2 box, const FontAtlas* f) {
            text = t.text;
            this->size = size;
            this->box = box;
            alignment = t.alignment;
            wrap = t.wrap;
            lineSpacing = t.lineSpacing;
            font = f;
        }
    };
    TextStyle StyleFor(float size, glm::vec2 box) const;

    Key built_;
    TextLayout layout_;
    float fitFor_ = -1.0f;
    Key fitKey_;
};

// The atlas labels use (the game's font, GameFont()) and its texture, made once.
std::shared_ptr<FontAtlas> UiFont();
TexturePtr UiFontTexture();

}  // namespace engine
