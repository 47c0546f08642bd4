#pragma once
// A font baked once into a single-channel signed-distance-field atlas, so one texture draws text
// crisply at any size, with outlines, on every label and 3D text of the game.
//
// SDF convention (for the text shader):
//   sample = texel / 255. sample = EdgeValue() + d * SampleStep(), d = signed distance to the glyph
//   outline in atlas pixels, positive inside; it saturates at d = +-Spread().
//   fill:    alpha = smoothstep(edge - w, edge + w, sample), edge = EdgeValue() (128/255, ~0.5),
//            w ~ 0.5 * fwidth(sample) (half a screen pixel).
//   outline: a border of W atlas pixels around the glyph ends at OutlineThreshold(W)
//            = edge - W * SampleStep(); W must stay below Spread(). A width given in target units
//            (the layout's font size) converts as W = width * BaseSize() / fontSize.
// Uv convention: v = 0 is the first row of Pixels() (the top of the atlas image); upload the rows
// as they are (no flip).
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// All lengths in atlas pixels at the atlas's base size; y grows downward from the baseline.
struct FontGlyph {
    uint32_t codepoint = 0;
    float advance = 0.0f;     // pen movement to the next glyph
    glm::vec2 bearing{0.0f};  // pen position on the baseline -> top-left of the bitmap (padding included)
    glm::vec2 size{0.0f};     // bitmap size including the SDF padding; zero for blank glyphs (space)
    glm::vec2 uvMin{0.0f};    // top-left of the bitmap in the atlas
    glm::vec2 uvMax{0.0f};    // bottom-right
    int fontGlyphIndex = 0;   // the font's own glyph id
    bool IsBlank() const { return size.x <= 0.0f || size.y <= 0.0f; }
};

struct FontAtlasDef {
    float baseSize = 48.0f;                 // em size in atlas pixels
    int padding = 8;                        // SDF spread on each side of a glyph, atlas pixels
    std::vector<uint32_t> extraCodepoints;  // baked besides ASCII 32..126
};

// Base size 48, padding 8, and the extra symbols the game's texts use (x, divide, bullet, minus,
// ellipsis, a few accented letters, star, square).
FontAtlasDef DefaultFontAtlasDef();

class FontAtlas {
  public:
    static constexpr const char* DEFAULT_FONT = "Fonts/DejaVuSans-Bold.ttf";
    static constexpr uint8_t EDGE_BYTE = 128;
    static constexpr uint32_t FALLBACK_CODEPOINT = '?';

    // Empty pointer plus one tagged log line when the file is missing, not a font, or does not fit.
    static std::shared_ptr<FontAtlas> Load(const std::string& path,
                                           const FontAtlasDef& def = DefaultFontAtlasDef());
    // <assetDir>/Fonts/DejaVuSans-Bold.ttf, once per path: read from the atlas baked beside it at
    // build time (font_atlas_file.h), else built from the font with a warning. A failure is
    // remembered too, so a missing font logs once, not on every label.
    static std::shared_ptr<FontAtlas> LoadDefault(const std::string& assetDir);
    // LoadDefault(VORPLEX_DEFAULT_ASSET_DIR).
    static std::shared_ptr<FontAtlas> Default();

    const std::string& Path() const { return path_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }  // R8, Width() * Height(), row 0 first
    uint8_t PixelAt(int x, int y) const;                            // 0 outside the atlas

    float BaseSize() const { return baseSize_; }
    float Ascent() const { return ascent_; }    // above the baseline, positive
    float Descent() const { return descent_; }  // below the baseline, positive
    float LineGap() const { return lineGap_; }
    float LineHeight() const { return ascent_ + descent_ + lineGap_; }  // baseline to baseline

    float Spread() const { return static_cast<float>(padding_); }
    float EdgeValue() const { return EDGE_BYTE / 255.0f; }
    float SampleStep() const { return EDGE_BYTE / (255.0f * Spread()); }
    float OutlineThreshold(float widthAtlasPx) const { return EdgeValue() - widthAtlasPx * SampleStep(); }

    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }
    const FontGlyph* Find(uint32_t codepoint) const;  // nullptr when not baked
    // The fallback '?' for a code point not baked; logs the first miss of each code point.
    const FontGlyph& GetGlyph(uint32_t codepoint) const;
    float Kerning(uint32_t left, uint32_t right) const;  // added to the left glyph's advance

    // Debug aid: writes the atlas as a binary PGM. False (and a log line) on failure.
    bool WritePgm(const std::string& path) const;

  private:
    FontAtlas() = default;

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    float baseSize_ = 0.0f;
    int padding_ = 1;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    std::vector<FontGlyph> glyphs_;
    std::unordered_map<uint32_t, size_t> index_;
    std::unordered_map<uint64_t, float> kerning_;
    FontGlyph blank_;  // when even '?' is missing from the font

    mutable std::mutex missMutex_;
    mutable std::unordered_set<uint32_t> misses_;

    friend struct FontAtlasBuilder;
    friend struct FontAtlasFile;
};

using FontAtlasPtr = std::shared_ptr<FontAtlas>;

}  // namespace engine
