#pragma once
// Places the glyphs of a UTF-8 string as quads on a FontAtlas: lines from '\n', greedy word wrap,
// alignment inside a box. UI labels use the quads directly (y down); 3D text builds a Mesh (y up).
//
// Alignment anchors: horizontally the line starts at 0 (left), is centred on boxSize.x / 2 (centre)
// or ends at boxSize.x (right); vertically the text block's top is at 0, its middle at
// boxSize.y / 2 or its bottom at boxSize.y. With a zero box the text is thus aligned around the
// origin, which is what 3D text wants. Text larger than the box overflows around the anchor.
//
// The block of n lines is (n - 1) line advances plus one ascent + descent high; a line is as wide as
// its advances and kerning (spaces at a wrap are dropped). Unknown code points draw '?'.
#include "platform/render/font_atlas.h"
#include "platform/render/mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 1.0f;     // em size in target units (UI canvas units, or world units for 3D text)
    float lineSpacing = 1.0f;  // multiple of the font's line height
    float maxWidth = 0.0f;     // wrap width in target units; <= 0 never wraps
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
};

struct TextRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
};

// One glyph's bitmap (SDF padding included), y down; min is the top-left corner, drawn with uvMin.
struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    uint32_t codepoint = 0;  // the glyph drawn ('?' for an unknown code point)
    int line = 0;
};

struct TextLine {
    size_t firstQuad = 0;
    size_t quadCount = 0;  // blank glyphs (spaces) have no quad
    float x = 0.0f;        // pen start after alignment
    float baseline = 0.0f;
    float width = 0.0f;
};

class TextLayout {
  public:
    static TextLayout Build(const FontAtlas& font, std::string_view utf8, const TextStyle& style,
                            glm::vec2 boxSize = glm::vec2(0.0f));
    // Preferred size for auto-sized labels: widest line by block height; zero for "".
    static glm::vec2 Measure(const FontAtlas& font, std::string_view utf8, const TextStyle& style);

    const std::vector<GlyphQuad>& Quads() const { return quads_; }
    const std::vector<TextLine>& Lines() const { return lines_; }
    glm::vec2 Size() const { return bounds_.Size(); }
    // The layout block (line widths by line heights), placed by alignment.
    const TextRect& Bounds() const { return bounds_; }
    // Extent of the visible glyph outlines (SDF padding removed); zero rect when nothing is visible.
    const TextRect& InkBounds() const { return ink_; }
    // SDF padding around each quad in target units: how far an outline may reach.
    float QuadPadding() const { return padding_; }

    // Fills `out` with one quad per glyph in the x-y plane at z = 0: y up (the layout mirrored),
    // normals -z, facing a viewer at -z looking toward +z, triangles clockwise as that viewer sees
    // them. One submesh. Bounds recalculated and version bumped.
    void ToMesh(Mesh& out) const;

  private:
    std::vector<GlyphQuad> quads_;
    std::vector<TextLine> lines_;
    TextRect bounds_;
    TextRect ink_;
    float padding_ = 0.0f;
};

}  // namespace engine
