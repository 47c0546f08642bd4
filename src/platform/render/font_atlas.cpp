/*
 * Builds a single-channel signed distance field atlas from a TrueType font and answers glyph and
 * kerning lookups from it. Build reads and checks the font, renders a bitmap for each wanted
 * codepoint, has Pack place them in one texture, then records kerning in pixels at the base size.
 * LoadDefault prefers an atlas baked beforehand and builds from the font only when that cannot be
 * used, caching the outcome by path. Lookups do not fail: a codepoint without a glyph gets the
 * fallback glyph, or a blank one.
 */
#include "platform/render/font_atlas.h"

#include "platform/log/log.h"
#include "platform/render/font_atlas_file.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace engine {
namespace {

// Pack gives up once an atlas this large in both directions is still too small.
constexpr int MAX_ATLAS_SIZE = 4096;
constexpr int GLYPH_GAP = 1;  // empty texels between glyphs so bilinear taps never reach a neighbour

// The left codepoint fills the high half, so order matters: 'A' then 'V' is 0x0000004100000056,
// and 'V' then 'A' is a different key.
uint64_t PairKey(uint32_t left, uint32_t right) {
    return (static_cast<uint64_t>(left) << 32) | right;
}

// stdio rather than streams: a directory or an unreadable file must fail quietly, not throw.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. An empty file
    // therefore succeeds with no bytes, and Build's size check turns it away.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// One rendered glyph waiting to be packed. xoff and yoff lead from the pen position on the
// baseline to the bitmap's top-left corner, with y pointing down. sdf is empty for a glyph without
// an outline.
struct BakedBitmap {
    uint32_t codepoint = 0;
    int glyphIndex = 0;
    int width = 0, height = 0, xoff = 0, yoff = 0;
    float advance = 0.0f;
    std::vector<uint8_t> sdf;
};

}  // namespace

FontAtlasDef DefaultFontAtlasDef() {
    FontAtlasDef def;
    def.extraCodepoints = {
        0x00D7,  // multiplication sign
        0x00F7,  // division sign
        0x2022,  // bullet
        0x2212,  // minus sign
        0x2026,  // ellipsis
        0x00E9, 0x00E8, 0x00EA, 0x00E0, 0x00E7, 0x00F1, 0x00FC, 0x00F6, 0x00E4,
        0x2019,  // right single quote (apostrophe in typed text)
        0x2605,  // black star
        0x25A0,  // black square
    };
    return def;
}

// Kept out of the header so stb types stay private to this file.
struct FontAtlasBuilder {
    static FontAtlasPtr Build(const std::string& path, const FontAtlasDef& def) {
        // The lower limit on padding also protects the division that computes distScale.
        if (def.baseSize < 4.0f || def.baseSize > 512.0f || def.padding < 1 || def.padding > 64) {
            Log::Errorf("FontAtlas: {}: bad atlas settings (base size {}, padding {})", path, def.baseSize,
                        def.padding);
            return nullptr;
        }
        std::vector<unsigned char> data;
        if (!ReadFile(path, data)) {
            Log::Errorf("FontAtlas: {}: cannot read file", path);
            return nullptr;
        }
        // stb_truetype trusts its input; reject what is plainly not a font before it reads headers.
        stbtt_fontinfo info;
        // The size test comes first so that stb never reads a header past the end of a short file.
        // info keeps pointing into data, so data must stay alive and unchanged until the last
        // stbtt call.
        int offset = data.size() >= 12 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
            Log::Errorf("FontAtlas: {}: not a TrueType font", path);
            return nullptr;
        }

        FontAtlasPtr atlas(new FontAtlas());
        atlas->path_ = path;
        atlas->baseSize_ = def.baseSize;
        atlas->padding_ = def.padding;
        // Base size is the em size, not the height from ascent to descent. For a font of 2048
        // units per em and a base size of 64, scale is 0.03125, and an advance of 1024 units
        // becomes 32 pixels.
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, def.baseSize);
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        atlas->ascent_ = static_cast<float>(ascent) * scale;
        // Font files give the descent as a negative number below the baseline; it is stored as a
        // positive distance.
        atlas->descent_ = -static_cast<float>(descent) * scale;
        atlas->lineGap_ = static_cast<float>(lineGap) * scale;

        std::vector<uint32_t> wanted;
        for (uint32_t c = 32; c <= 126; ++c)
            wanted.push_back(c);
        wanted.insert(wanted.end(), def.extraCodepoints.begin(), def.extraCodepoints.end());

        std::vector<BakedBitmap> baked;
        std::map<uint32_t, bool> seen;
        for (uint32_t cp : wanted) {
            // An extra codepoint may repeat an ASCII one or another extra; baking it twice would
            // waste space and leave two glyphs for one index entry.
            if (seen[cp]) continue;
            seen[cp] = true;
            int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            if (glyph == 0) continue;  // not in this font; lookups fall back to '?'
            BakedBitmap b;
            b.codepoint = cp;
            b.glyphIndex = glyph;
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
            b.advance = static_cast<float>(advance) * scale;
            // The stored value falls from EDGE_BYTE on the outline to 0 at padding texels outside
            // it. With an edge value of 128 and a padding of 8, each texel of distance is worth
            // 16.
            const float distScale =
                static_cast<float>(FontAtlas::EDGE_BYTE) / static_cast<float>(def.padding);
            unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, glyph, def.padding, FontAtlas::EDGE_BYTE,
                                                   distScale, &b.width, &b.height, &b.xoff, &b.yoff);
            if (sdf) {
                b.sdf.assign(sdf, sdf + static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
                stbtt_FreeSDF(sdf, nullptr);
            } else {
                // stb returns null for a glyph with no outline, such as the space. It is still
                // kept, because its advance moves the pen.
                b.width = b.height = b.xoff = b.yoff = 0;
            }
            baked.push_back(std::move(b));
        }

        if (!Pack(*atlas, baked)) {
            Log::Errorf("FontAtlas: {}: glyphs do not fit a {}x{} atlas", path, MAX_ATLAS_SIZE,
                        MAX_ATLAS_SIZE);
            return nullptr;
        }

        // Every ordered pair is asked for, so the work grows with the square of the glyph count:
        // at most 112 * 112 = 12544 lookups for the default set. Zero results are left out, since
        // Kerning returns 0 for a missing pair.
        for (const auto& l : baked) {
            for (const auto& r : baked) {
                int k = stbtt_GetGlyphKernAdvance(&info, l.glyphIndex, r.glyphIndex);
                if (k != 0)
                    atlas->kerning_[PairKey(l.codepoint, r.codepoint)] = static_cast<float>(k) * scale;
            }
        }
        if (const FontGlyph* q = atlas->Find(FontAtlas::FALLBACK_CODEPOINT))
            atlas->blank_.advance = q->advance;
        return atlas;
    }

    // Smallest power-of-two atlas (width first) that holds every bitmap.
    static bool Pack(FontAtlas& atlas, const std::vector<BakedBitmap>& baked) {
        std::vector<stbrp_rect> rects(baked.size());
        // The gap is added to the right and bottom of each bitmap only. Empty glyphs ask for no
        // room but keep a rectangle, so they still reach the glyph table.
        for (size_t i = 0; i < baked.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = baked[i].width > 0 ? baked[i].width + GLYPH_GAP : 0;
            rects[i].h = baked[i].height > 0 ? baked[i].height + GLYPH_GAP : 0;
        }
        // Growth alternates, 128x128, 256x128, 256x256 and so on, and every attempt packs all
        // rectangles afresh.
        int w = 128, h = 128;
        while (true) {
            std::vector<stbrp_node> nodes(static_cast<size_t>(w));
            stbrp_context ctx;
            // The target is a texel short each way to match the shift applied when copying. In a
            // 128-wide atlas, a 20-wide glyph packed as 21 starts at 106 at most, is copied to
            // 107..126, and leaves column 127 empty.
            stbrp_init_target(&ctx, w - GLYPH_GAP, h - GLYPH_GAP, nodes.data(),
                              static_cast<int>(nodes.size()));
            if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) break;
            if (w == MAX_ATLAS_SIZE && h == MAX_ATLAS_SIZE) return false;
            if (w <= h)
                w *= 2;
            else
                h *= 2;
        }

        atlas.width_ = w;
        atlas.height_ = h;
        atlas.pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        for (const auto& r : rects) {
            const BakedBitmap& b = baked[static_cast<size_t>(r.id)];
            FontGlyph g;
            g.codepoint = b.codepoint;
            g.fontGlyphIndex = b.glyphIndex;
            g.advance = b.advance;
            if (b.width > 0) {
                // Offset by the gap so the atlas border is empty as well.
                const int x0 = r.x + GLYPH_GAP, y0 = r.y + GLYPH_GAP;
                for (int y = 0; y < b.height; ++y) {
                    const uint8_t* src = b.sdf.data() + static_cast<size_t>(y) * static_cast<size_t>(b.width);
                    uint8_t* dst = atlas.pixels_.data() +
                                   static_cast<size_t>(y0 + y) * static_cast<size_t>(w) +
                                   static_cast<size_t>(x0);
                    std::copy(src, src + b.width, dst);
                }
                g.bearing = {static_cast<float>(b.xoff), static_cast<float>(b.yoff)};
                g.size = {static_cast<float>(b.width), static_cast<float>(b.height)};
                // Texture coordinates run along the outer edges of the bitmap, padding included,
                // so they match size texel for texel.
                g.uvMin = {static_cast<float>(x0) / static_cast<float>(w),
                           static_cast<float>(y0) / static_cast<float>(h)};
                g.uvMax = {static_cast<float>(x0 + b.width) / static_cast<float>(w),
                           static_cast<float>(y0 + b.height) / static_cast<float>(h)};
            }
            // The index is taken before the push, when the current count is the position the glyph
            // is about to get.
            atlas.index_[g.codepoint] = atlas.glyphs_.size();
            atlas.glyphs_.push_back(g);
        }
        return true;
    }
};

FontAtlasPtr FontAtlas::Load(const std::string& path, const FontAtlasDef& def) {
    return FontAtlasBuilder::Build(path, def);
}

FontAtlasPtr FontAtlas::LoadDefault(const std::string& assetDir) {
    static std::mutex mutex;
    static std::map<std::string, FontAtlasPtr> cache;
    std::string path = assetDir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += DEFAULT_FONT;
    // Held through the load, so two threads asking for the same font do not both build it; the
    // second waits and finds it in the cache.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    FontAtlasPtr atlas;
    std::string why;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        atlas = Load(path);  // logs the missing font
    } else if (!(atlas = ReadBakedAtlas(BakedAtlasBase(path), path, DefaultFontAtlasDef(), why))) {
        Log::Warningf("FontAtlas: {}: no usable baked atlas ({}); building it from the font", path, why);
        atlas = Load(path);
    }
    // A failed load is cached as null too, so later calls return null without trying again or
    // repeating the log.
    cache.emplace(path, atlas);
    return atlas;
}

FontAtlasPtr FontAtlas::Default() {
    return LoadDefault(VORPLEX_DEFAULT_ASSET_DIR);
}

// Outside the atlas reads as 0, the same as an empty texel.
uint8_t FontAtlas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// The pointer leads into the atlas's own glyph table, so it must not outlive the atlas.
const FontGlyph* FontAtlas::Find(uint32_t codepoint) const {
    auto it = index_.find(codepoint);
    return it == index_.end() ? nullptr : &glyphs_[it->second];
}

const FontGlyph& FontAtlas::GetGlyph(uint32_t codepoint) const {
    if (const FontGlyph* g = Find(codepoint)) return *g;
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(missMutex_);
        // insert reports true only the first time, so text drawn every frame logs a missing
        // codepoint once. The lock guards this set because a const lookup still changes it, and it
        // is released before logging.
        first = misses_.insert(codepoint).second;
    }
    if (first) Log::Warningf("FontAtlas: {}: no glyph for U+{:04X}, drawing '?'", path_, codepoint);
    if (const FontGlyph* q = Find(FALLBACK_CODEPOINT)) return *q;
    return blank_;
}

float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
    auto it = kerning_.find(PairKey(left, right));
    return it == kerning_.end() ? 0.0f : it->second;
}

bool FontAtlas::WritePgm(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Errorf("FontAtlas: {}: cannot write", path);
        return false;
    }
    std::fprintf(f, "P5\n%d %d\n255\n", width_, height_);
    size_t written = std::fwrite(pixels_.data(), 1, pixels_.size(), f);
    // Buffered bytes may reach the disk only on closing, so a full disk can show up in fclose
    // alone. fclose stands first so that the file is closed even after a short write.
    bool ok = std::fclose(f) == 0 && written == pixels_.size();
    if (!ok) Log::Errorf("FontAtlas: {}: write failed", path);
    return ok;
}

}  // namespace engine
