/*
 * Turns a UTF-8 string into positioned glyph quads, and those quads into a mesh on request. Build
 * decodes the bytes to code points, splits them into paragraphs at newlines, wraps each paragraph
 * into lines, then walks a pen along every line to place its quads. Wrapping measures in atlas
 * pixels, while the positions and sizes kept in the layout are scaled to target units. Measure
 * runs the same Build and keeps only the size.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

// Malformed sequences (stray continuation bytes, overlong forms, surrogates) become U+FFFD, which
// the atlas then draws as '?'.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        // A stray byte or a sequence cut off by the end of the string costs one byte, so decoding
        // picks up again at the very next one.
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b >> 6) != 0x2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Smallest code point that needs each length. C0 80 decodes to 0, below 0x80, so it is
        // overlong and ends up as two replacements, one per byte.
        static constexpr uint32_t MIN_FOR_LEN[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The glyph is borrowed from the font and used only while Build runs.
struct Item {
    const FontGlyph* glyph;
    bool space;
};
using ItemLine = std::vector<Item>;

// Atlas pixels from the first pen position to the end of the last advance.
float Span(const FontAtlas& font, const ItemLine& items, size_t a, size_t b) {
    float w = 0.0f;
    for (size_t i = a; i < b; ++i) {
        if (i > a) w += font.Kerning(items[i - 1].glyph->codepoint, items[i].glyph->codepoint);
        w += items[i].glyph->advance;
    }
    return w;
}

// Greedy: break at the last space that keeps the line inside maxWidth; a word wider than the
// whole line breaks between letters, keeping at least one glyph per line.
void WrapParagraph(const FontAtlas& font, const ItemLine& items, float maxWidth, std::vector<ItemLine>& out) {
    auto emit = [&](size_t a, size_t b) {
        out.emplace_back(items.begin() + static_cast<long>(a), items.begin() + static_cast<long>(b));
    };
    if (maxWidth <= 0.0f) {
        emit(0, items.size());
        return;
    }
    size_t start = 0;
    size_t lastSpace = std::numeric_limits<size_t>::max();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].space) {
            lastSpace = i;
            continue;
        }
        // Spaces never trigger a wrap themselves, and the first glyph of a line is accepted
        // however wide it is, which guarantees progress.
        if (i == start || Span(font, items, start, i + 1) <= maxWidth) continue;
        size_t end = i;
        size_t next = i;
        // A space at the very start of the line is no break point, since nothing would stand
        // before it.
        if (lastSpace != std::numeric_limits<size_t>::max() && lastSpace > start) {
            end = lastSpace;
            next = lastSpace + 1;
        }
        while (end > start && items[end - 1].space)
            --end;
        if (end > start) emit(start, end);  // else only spaces came before this word: dropped
        start = next;
        lastSpace = std::numeric_limits<size_t>::max();
        // With advances of 10, no kerning and a width of 45, "ab cde" overflows at d: "ab" is
        // emitted, start moves to c, and d is measured again as part of "cd".
        if (start < i) --i;  // the word's head moved down a line: check this glyph again there
    }
    // Runs for an empty paragraph too, so every paragraph yields at least one line and "a\n\nb"
    // gives three. Trailing spaces here keep their width.
    emit(start, items.size());
}

}  // namespace

TextLayout TextLayout::Build(const FontAtlas& font, std::string_view utf8, const TextStyle& style,
                             glm::vec2 boxSize) {
    TextLayout layout;
    const float scale = style.fontSize / font.BaseSize();
    // The negated test also rejects a NaN scale.
    if (utf8.empty() || !(scale > 0.0f)) return layout;

    std::vector<ItemLine> lines;
    ItemLine paragraph;
    // The wrap width goes into atlas pixels to match Span: at scale 0.5, a width of 100 becomes
    // 200.
    const float maxWidth = style.maxWidth > 0.0f ? style.maxWidth / scale : 0.0f;
    for (uint32_t cp : DecodeUtf8(utf8)) {
        // Dropped so that "\r\n" breaks the line once and draws no extra glyph.
        if (cp == '\r') continue;
        if (cp == '\n') {
            WrapParagraph(font, paragraph, maxWidth, lines);
            paragraph.clear();
            continue;
        }
        paragraph.push_back({&font.GetGlyph(cp), cp == ' '});
    }
    WrapParagraph(font, paragraph, maxWidth, lines);

    const float lineAdvance = font.LineHeight() * style.lineSpacing * scale;
    // lines is never empty here, so the unsigned size() - 1 cannot wrap around. Three lines with
    // an advance of 20 and a scaled ascent plus descent of 16 make 56.
    const float blockHeight =
        static_cast<float>(lines.size() - 1) * lineAdvance + (font.Ascent() + font.Descent()) * scale;
    float top = 0.0f;
    // A block taller than the box gets a negative top and sticks out equally above and below.
    if (style.alignV == TextAlignV::Middle) top = (boxSize.y - blockHeight) * 0.5f;
    if (style.alignV == TextAlignV::Bottom) top = boxSize.y - blockHeight;
    const float anchorX = style.alignH == TextAlignH::Left     ? 0.0f
                          : style.alignH == TextAlignH::Center ? boxSize.x * 0.5f
                                                               : boxSize.x;

    layout.padding_ = font.Spread() * scale;
    // Inverted extremes, so the first value replaces them. The ink pair stays inverted if no quad
    // is made, hence the check before ink_ is set.
    float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
    glm::vec2 inkMin(std::numeric_limits<float>::max()), inkMax(-std::numeric_limits<float>::max());
    for (size_t k = 0; k < lines.size(); ++k) {
        const ItemLine& items = lines[k];
        TextLine line;
        line.width = Span(font, items, 0, items.size()) * scale;
        line.x = style.alignH == TextAlignH::Left     ? anchorX
                 : style.alignH == TextAlignH::Center ? anchorX - line.width * 0.5f
                                                      : anchorX - line.width;
        line.baseline = top + font.Ascent() * scale + static_cast<float>(k) * lineAdvance;
        line.firstQuad = layout.quads_.size();
        minX = std::min(minX, line.x);
        maxX = std::max(maxX, line.x + line.width);

        float pen = line.x;
        for (size_t i = 0; i < items.size(); ++i) {
            const FontGlyph& g = *items[i].glyph;
            // Same kerning and advances as Span, so the pen finishes at line.x + line.width, apart
            // from rounding. Blank glyphs add no quad but still move it.
            if (i > 0) pen += font.Kerning(items[i - 1].glyph->codepoint, g.codepoint) * scale;
            if (!g.IsBlank()) {
                GlyphQuad q;
                q.min = glm::vec2(pen, line.baseline) + g.bearing * scale;
                q.max = q.min + g.size * scale;
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.codepoint = g.codepoint;
                q.line = static_cast<int>(k);
                layout.quads_.push_back(q);
                inkMin = glm::min(inkMin, q.min + layout.padding_);
                inkMax = glm::max(inkMax, q.max - layout.padding_);
            }
            pen += g.advance * scale;
        }
        line.quadCount = layout.quads_.size() - line.firstQuad;
        layout.lines_.push_back(line);
    }
    layout.bounds_ = {{minX, top}, {maxX, top + blockHeight}};
    if (!layout.quads_.empty()) layout.ink_ = {inkMin, inkMax};
    return layout;
}

// The box is left at zero because alignment shifts the bounds without changing their size.
glm::vec2 TextLayout::Measure(const FontAtlas& font, std::string_view utf8, const TextStyle& style) {
    return Build(font, utf8, style).Size();
}

void TextLayout::ToMesh(Mesh& out) const {
    out.vertices.clear();
    out.normals.clear();
    out.uv.clear();
    // Shapes left from the mesh's earlier content would not fit the new vertices.
    out.blendShapes.clear();
    std::vector<uint32_t> indices;
    out.vertices.reserve(quads_.size() * 4);
    indices.reserve(quads_.size() * 6);
    for (const GlyphQuad& q : quads_) {
        // Index of this quad's first corner; its two triangles share the diagonal from top-left to
        // bottom-right.
        const auto base = static_cast<uint32_t>(out.vertices.size());
        // Top-left, top-right, bottom-right, bottom-left as the viewer sees them.
        out.vertices.insert(out.vertices.end(), {{q.min.x, -q.min.y, 0.0f},
                                                 {q.max.x, -q.min.y, 0.0f},
                                                 {q.max.x, -q.max.y, 0.0f},
                                                 {q.min.x, -q.max.y, 0.0f}});
        out.uv.insert(
            out.uv.end(),
            {{q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    out.normals.assign(out.vertices.size(), glm::vec3(0.0f, 0.0f, -1.0f));
    // Cleared first so that a reused mesh keeps no old submeshes beside the new one.
    out.submeshes.clear();
    out.SetTriangles(std::move(indices), 0);
    out.RecalculateBounds();
    out.MarkChanged();
}

}  // namespace engine
