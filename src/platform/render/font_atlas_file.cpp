/*
 * Stores a finished font atlas as a grey PNG plus a JSON file of metrics, and turns that pair back
 * into an atlas. Metrics and Read mirror each other: they must agree on the keys and on the order
 * of the values inside a row, so a change to either needs the other changed and the format version
 * raised. Read compares version, font size and settings first, then takes over the metrics row by
 * row, and decodes the image last. A refusal gives an empty pointer with the reason in why.
 */
#include "platform/render/font_atlas_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "platform/render/image_loader.h"
#include "platform/render/png_writer.h"

namespace engine {

namespace {
constexpr int FORMAT_VERSION = 1;
constexpr int MAX_SIDE = 4096;
constexpr size_t MAX_GLYPHS = 4096;
constexpr size_t MAX_KERNING = 1u << 20;

// The bake must come from this very font file: its size in bytes stands for it.
long long FontBytes(const std::string& fontPath) {
    // The error_code overload keeps a missing font from throwing; the result is then -1, which
    // Read takes as nothing to compare with.
    std::error_code ec;
    auto n = std::filesystem::file_size(fontPath, ec);
    return ec ? -1 : static_cast<long long>(n);
}

// Throws on a non-number, on NaN or infinity and beyond a million either way; the catch in Read
// turns that into a refusal of the whole bake.
float Finite(const nlohmann::json& v, const char* what) {
    double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e6) throw std::runtime_error(std::string("bad ") + what);
    return static_cast<float>(d);
}
}  // namespace

struct FontAtlasFile {
    static nlohmann::json Metrics(const FontAtlas& a, const FontAtlasDef& def, long long fontBytes) {
        nlohmann::json glyphs = nlohmann::json::array();
        for (const FontGlyph& g : a.glyphs_)
            glyphs.push_back({g.codepoint, g.fontGlyphIndex, g.advance, g.bearing.x, g.bearing.y, g.size.x,
                              g.size.y, g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y});
        // sorted, so the file is the same on every build
        std::vector<std::pair<uint64_t, float>> pairs(a.kerning_.begin(), a.kerning_.end());
        std::sort(pairs.begin(), pairs.end());
        nlohmann::json kerning = nlohmann::json::array();
        // A key packs the left code point in the high 32 bits and the right one in the low 32. The
        // pair 65, 86 with kerning -2 becomes the row [65, 86, -2].
        for (const auto& [key, k] : pairs)
            kerning.push_back(
                {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key & 0xffffffffu), k});
        return {{"version", FORMAT_VERSION},
                {"fontBytes", fontBytes},
                {"baseSize", def.baseSize},
                {"padding", def.padding},
                {"extraCodepoints", def.extraCodepoints},
                {"width", a.width_},
                {"height", a.height_},
                {"ascent", a.ascent_},
                {"descent", a.descent_},
                {"lineGap", a.lineGap_},
                {"glyphs", glyphs},
                {"kerning", kerning}};
    }

    static FontAtlasPtr Read(const std::string& base, const std::string& fontPath, const FontAtlasDef& def,
                             std::string& why) {
        std::ifstream in(base + ".json", std::ios::binary);
        if (!in) {
            why = "no " + base + ".json";
            return nullptr;
        }
        try {
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json m = nlohmann::json::parse(text.str());
            if (m.at("version").get<int>() != FORMAT_VERSION) {
                why = "another format version";
                return nullptr;
            }
            // With the font file absent the size is -1 and this check is skipped, so a bake can be
            // used without its font.
            long long bytes = FontBytes(fontPath);
            if (bytes >= 0 && m.at("fontBytes").get<long long>() != bytes) {
                why = "made from another font file";
                return nullptr;
            }
            // Comparing floats for equality works here: a float widens to double exactly, and the
            // JSON text restores that same double.
            if (m.at("baseSize").get<float>() != def.baseSize || m.at("padding").get<int>() != def.padding ||
                m.at("extraCodepoints").get<std::vector<uint32_t>>() != def.extraCodepoints) {
                why = "made with other atlas settings";
                return nullptr;
            }
            // The constructor is private, so make_shared cannot reach it; this struct is a friend
            // of FontAtlas and may call new.
            FontAtlasPtr a(new FontAtlas());
            a->path_ = fontPath;
            a->baseSize_ = def.baseSize;
            a->padding_ = def.padding;
            a->width_ = m.at("width").get<int>();
            a->height_ = m.at("height").get<int>();
            if (a->width_ < 1 || a->height_ < 1 || a->width_ > MAX_SIDE || a->height_ > MAX_SIDE) {
                why = "bad atlas size";
                return nullptr;
            }
            a->ascent_ = Finite(m.at("ascent"), "ascent");
            a->descent_ = Finite(m.at("descent"), "descent");
            a->lineGap_ = Finite(m.at("lineGap"), "lineGap");
            const auto& glyphs = m.at("glyphs");
            const auto& kerning = m.at("kerning");
            if (!glyphs.is_array() || glyphs.size() > MAX_GLYPHS || !kerning.is_array() ||
                kerning.size() > MAX_KERNING) {
                why = "too many glyphs or kerning pairs";
                return nullptr;
            }
            // The eleven columns stand in the order Metrics writes them: code point, font glyph
            // id, advance, then x and y of bearing, size, uvMin and uvMax.
            for (const auto& row : glyphs) {
                if (!row.is_array() || row.size() != 11) throw std::runtime_error("bad glyph row");
                FontGlyph g;
                g.codepoint = row[0].get<uint32_t>();
                g.fontGlyphIndex = row[1].get<int>();
                g.advance = Finite(row[2], "advance");
                g.bearing = {Finite(row[3], "bearing"), Finite(row[4], "bearing")};
                g.size = {Finite(row[5], "size"), Finite(row[6], "size")};
                g.uvMin = {Finite(row[7], "uv"), Finite(row[8], "uv")};
                g.uvMax = {Finite(row[9], "uv"), Finite(row[10], "uv")};
                if (g.uvMin.x < 0.0f || g.uvMin.y < 0.0f || g.uvMax.x > 1.0f || g.uvMax.y > 1.0f)
                    throw std::runtime_error("glyph outside the atlas");
                // The index is taken before the push, so it names the row about to be added. A
                // repeated code point ends up at its last row.
                a->index_[g.codepoint] = a->glyphs_.size();
                a->glyphs_.push_back(g);
            }
            for (const auto& row : kerning) {
                if (!row.is_array() || row.size() != 3) throw std::runtime_error("bad kerning row");
                // Widen before shifting: a 32-bit value shifted by 32 would be undefined. This
                // rebuilds the key that Metrics split.
                a->kerning_[(static_cast<uint64_t>(row[0].get<uint32_t>()) << 32) | row[1].get<uint32_t>()] =
                    Finite(row[2], "kerning");
            }
            int w = 0, h = 0;
            if (!LoadGreyImage(base + ".png", a->pixels_, w, h, why)) return nullptr;
            // Glyph uvs are fractions of the size in the metrics, so an image of another size
            // would not belong to them.
            if (w != a->width_ || h != a->height_) {
                why = "the image is not the size the metrics give";
                return nullptr;
            }
            // The metrics do not hold blank_, so its advance is taken from the baked '?'; without
            // one it stays 0.
            if (const FontGlyph* q = a->Find(FontAtlas::FALLBACK_CODEPOINT)) a->blank_.advance = q->advance;
            return a;
        } catch (const std::exception& e) {
            // Bad JSON, a missing key, a wrong type and the throws above all end here; the
            // half-filled atlas is freed with its pointer.
            why = std::string("broken metrics: ") + e.what();
            return nullptr;
        }
    }
};

std::string BakedAtlasBase(const std::string& fontPath) {
    std::filesystem::path p(fontPath);
    p.replace_extension(".atlas");
    return p.string();
}

// The image goes first, so when it fails no new metrics are written.
bool WriteBakedAtlas(const FontAtlas& atlas, const FontAtlasDef& def, const std::string& base) {
    if (!WritePngGrey(base + ".png", atlas.Pixels().data(), atlas.Width(), atlas.Height())) return false;
    std::ofstream out(base + ".json", std::ios::binary);
    // If the font cannot be read now, -1 is stored, and Read refuses the bake as soon as it finds
    // the font.
    out << FontAtlasFile::Metrics(atlas, def, FontBytes(atlas.Path())).dump() << "\n";
    // Flushing before the test brings out errors still hidden in the buffer; a failed open shows
    // up here too.
    if (!out.flush()) {
        Log::Errorf("FontAtlas: {}.json: cannot write", base);
        return false;
    }
    return true;
}

FontAtlasPtr ReadBakedAtlas(const std::string& base, const std::string& fontPath, const FontAtlasDef& def,
                            std::string& why) {
    return FontAtlasFile::Read(base, fontPath, def, why);
}

}  // namespace engine
