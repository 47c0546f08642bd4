// [SECTION] atlas: glyphs, SDF values, outline threshold, kerning, bad files, cache
// [SECTION] layout: alignment, wrapping, measuring, UTF-8, 3D mesh winding
#include "platform/log/log.h"
#include "platform/render/font_atlas.h"
#include "platform/render/font_atlas_file.h"
#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {
namespace {

// Later tests compare this with Path() as an exact string, so it has to be spelled the way
// LoadDefault joins the asset folder and the font's name.
const std::string BOLD_FONT = std::string(VORPLEX_BINARY_DIR) + "/assets/Fonts/DejaVuSans-Bold.ttf";

// Every test needs the bundled font; building it once keeps the suite fast.
class FontTest : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, which is why Atlas() can
    // dereference the pointer without a check of its own.
    void SetUp() override { ASSERT_NE(Shared(), nullptr) << "font atlas did not build from " << BOLD_FONT; }
    static FontAtlasPtr Shared() {
        // A null result is kept too, so a font that does not load is tried once and then fails
        // each test in SetUp.
        static FontAtlasPtr atlas = FontAtlas::Load(BOLD_FONT);
        return atlas;
    }
    static const FontAtlas& Atlas() { return *Shared(); }
};
using FontAtlasTest = FontTest;
using TextLayoutTest = FontTest;

// The atlas texel under a point given as a fraction of the glyph's ink box (bitmap minus padding).
int InkSample(const FontAtlas& atlas, const FontGlyph& g, float fx, float fy) {
    // Spread is the padding on each side of the bitmap, so the ink starts one spread in and is two
    // spreads smaller than the glyph. With a spread of 4 and a width of 20 the ink is 12 texels
    // wide, and fx = 1 lands on offset 4 + 11 = 15, still inside the ink because of the - 1.
    const glm::vec2 origin = g.uvMin * glm::vec2(atlas.Width(), atlas.Height()) + atlas.Spread();
    const glm::vec2 ink = g.size - 2.0f * atlas.Spread();
    const glm::vec2 p = origin + glm::vec2(fx, fy) * (ink - 1.0f);
    return atlas.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
}

// [SECTION] atlas

TEST_F(FontAtlasTest, BuildsAsciiAndExtras) {
    const FontAtlas& atlas = Atlas();
    EXPECT_GT(atlas.Width(), 0);
    EXPECT_GT(atlas.Height(), 0);
    EXPECT_EQ(atlas.Pixels().size(),
              static_cast<size_t>(atlas.Width()) * static_cast<size_t>(atlas.Height()));
    // The printable ASCII range 32 to 126 is 95 code points; the extras checked below come on top,
    // so this is a lower limit.
    EXPECT_GE(atlas.GlyphCount(), 95);
    for (uint32_t cp = 32; cp <= 126; ++cp)
        EXPECT_NE(atlas.Find(cp), nullptr) << cp;
    for (uint32_t cp : {0x00D7u, 0x00F7u, 0x2022u, 0x00E9u})
        EXPECT_NE(atlas.Find(cp), nullptr) << cp;
    EXPECT_GT(atlas.Ascent(), 0.0f);
    EXPECT_GT(atlas.Descent(), 0.0f);
    EXPECT_GE(atlas.LineHeight(), atlas.Ascent() + atlas.Descent());

    const FontGlyph& a = atlas.GetGlyph('A');
    EXPECT_GT(a.advance, 0.0f);
    // Without more than two spreads in each direction nothing would be left for the ink itself.
    EXPECT_GT(a.size.x, 2.0f * atlas.Spread());
    EXPECT_GT(a.size.y, 2.0f * atlas.Spread());
    EXPECT_LT(a.bearing.y, 0.0f);  // bitmap top is above the baseline
    for (glm::vec2 uv : {a.uvMin, a.uvMax}) {
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
    // The uv rectangle and the size describe the same area, one as fractions of the atlas and the
    // other in texels, so they must agree or glyphs would be drawn stretched.
    EXPECT_FLOAT_EQ((a.uvMax.x - a.uvMin.x) * static_cast<float>(atlas.Width()), a.size.x);
    EXPECT_FLOAT_EQ((a.uvMax.y - a.uvMin.y) * static_cast<float>(atlas.Height()), a.size.y);
    // A space moves the pen but has no bitmap. The layout tests count on this when they expect no
    // quads for spaces.
    EXPECT_TRUE(atlas.GetGlyph(' ').IsBlank());
    EXPECT_GT(atlas.GetGlyph(' ').advance, 0.0f);
}

// Inside > 128, outside < 128, rows stored top-down (the bar of 'T' is at the top of its bitmap).
TEST_F(FontAtlasTest, SdfInsideOutside) {
    struct Case {
        uint32_t cp;
        float fx, fy;
        bool inside;
    };
    const Case cases[] = {
        {'I', 0.5f, 0.5f, true},    {0x25A0, 0.5f, 0.5f, true}, {'T', 0.05f, 0.05f, true},
        {'T', 0.05f, 0.95f, false}, {'L', 0.9f, 0.95f, true},   {'L', 0.9f, 0.05f, false},
    };
    const FontAtlas& atlas = Atlas();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.cp << " at " << c.fx << "," << c.fy);
        const FontGlyph* g = atlas.Find(c.cp);
        ASSERT_NE(g, nullptr);
        const int v = InkSample(atlas, *g, c.fx, c.fy);
        if (c.inside) {
            EXPECT_GT(v, 128);
        } else {
            EXPECT_LT(v, 128);
        }
        // The padded corners are always far outside.
        const glm::vec2 p0 = g->uvMin * glm::vec2(atlas.Width(), atlas.Height());
        // The - 1 stays on the glyph's own last texel; without it the sample could come from
        // whatever lies next to it in the atlas.
        const glm::vec2 p1 = p0 + g->size - 1.0f;
        for (glm::vec2 p : {p0, p1, glm::vec2(p0.x, p1.y), glm::vec2(p1.x, p0.y)})
            EXPECT_LT(atlas.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y)), 128);
    }
}

// The shader's outline threshold must match how fast the field falls off outside a straight edge.
TEST_F(FontAtlasTest, OutlineThresholdMatchesFalloff) {
    const FontAtlas& atlas = Atlas();
    // An outline of no width ends on the glyph's edge, the value 128 of 255, while one as wide as
    // the spread uses up the whole field and reaches 0.
    EXPECT_NEAR(atlas.OutlineThreshold(0.0f), 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(atlas.OutlineThreshold(atlas.Spread()), 0.0f, 1e-6f);

    const FontGlyph& g = atlas.GetGlyph('I');
    const int x0 = static_cast<int>(g.uvMin.x * static_cast<float>(atlas.Width()));
    // The middle row crosses the upright stem of the I, so the scan from the left meets a straight
    // vertical edge and its texel count is a true distance.
    const int y = static_cast<int>((g.uvMin.y + g.uvMax.y) * 0.5f * static_cast<float>(atlas.Height()));
    int edge = -1;
    for (int x = x0; x < x0 + static_cast<int>(g.size.x); ++x) {
        if (atlas.PixelAt(x, y) >= 128) {
            edge = x;
            break;
        }
    }
    // The sample below is read 4 texels left of the edge, and this keeps it within the glyph's own
    // bitmap.
    ASSERT_GE(edge, x0 + 4);
    // Between the last outside texel and the first inside one lies the edge, so 4 texels further out
    // than the first inside one is 3.5 +- 0.5 px away.
    const float sample = atlas.PixelAt(edge - 4, y) / 255.0f;
    // The threshold falls as the distance grows, so 3 px gives the upper limit and 4 px the lower
    // one. The slack of 0.01 is wider than one step of an 8-bit texel, about 0.004.
    EXPECT_LE(sample, atlas.OutlineThreshold(3.0f) + 0.01f);
    EXPECT_GE(sample, atlas.OutlineThreshold(4.0f) - 0.01f);
}

// The second pair has a code point the font lacks: its kerning must be exactly zero, not an error
// or a value borrowed from the fallback glyph.
TEST_F(FontAtlasTest, KerningFromTheFont) {
    EXPECT_LT(Atlas().Kerning('A', 'V'), 0.0f);
    EXPECT_EQ(Atlas().Kerning('A', 0x4E2D), 0.0f);
}

TEST_F(FontAtlasTest, BadFilesGiveEmptyAndOneLogLine) {
    const std::string garbage = std::string(VORPLEX_BINARY_DIR) + "/font_test_garbage.ttf";
    {
        std::FILE* f = std::fopen(garbage.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is not a font, only some words in a file", f);
        std::fclose(f);
    }
    const std::string empty = std::string(VORPLEX_BINARY_DIR) + "/font_test_empty.ttf";
    {
        std::FILE* f = std::fopen(empty.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // Four ways to fail: a missing file, contents that are no font, a file of zero bytes and a
    // directory in place of a file.
    for (const std::string& path :
         {std::string("/nonexistent/Fonts/Nope.ttf"), garbage, empty, std::string(VORPLEX_BINARY_DIR)}) {
        SCOPED_TRACE(path);
        // Made anew for each path, so the count of one line belongs to this path alone.
        LogCapture log;
        EXPECT_EQ(FontAtlas::Load(path), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(log.Lines()[0].text.rfind("FontAtlas: " + path + ": ", 0), 0u) << log.Lines()[0].text;
    }
}

TEST_F(FontAtlasTest, LoadDefaultCachesByPath) {
    const std::string dir = std::string(VORPLEX_BINARY_DIR) + "/assets";
    FontAtlasPtr a = FontAtlas::LoadDefault(dir);
    ASSERT_NE(a, nullptr);
    // The same pointer has to come back, so a trailing slash must not lead to a second atlas for
    // the same font.
    EXPECT_EQ(FontAtlas::LoadDefault(dir + "/"), a);
    EXPECT_EQ(a->Path(), BOLD_FONT);

    LogCapture log;
    // A failure is remembered as well: the second call returns null without logging again. A test
    // that tried this folder earlier in the process would use up the one line expected here.
    EXPECT_EQ(FontAtlas::LoadDefault("/nonexistent/assets"), nullptr);
    EXPECT_EQ(FontAtlas::LoadDefault("/nonexistent/assets"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(FontAtlasTest, UnknownGlyphFallsBackAndLogsOnce) {
    // The atlas is shared between tests and reports a missing glyph once, so this test has to be
    // the first in the process to ask it for U+4E2D. The UTF-8 layout test draws the same code
    // point and must stay after it.
    LogCapture log;
    const FontGlyph& g = Atlas().GetGlyph(0x4E2D);
    EXPECT_EQ(g.codepoint, static_cast<uint32_t>('?'));
    Atlas().GetGlyph(0x4E2D);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("U+4E2D"));
}

// [SECTION] layout

TextStyle Style(TextAlignH h, TextAlignV v, float size = 1.0f) {
    // Line spacing and maximum width keep the defaults of TextStyle; tests that need others set
    // them on the returned copy.
    TextStyle s;
    s.fontSize = size;
    s.alignH = h;
    s.alignV = v;
    return s;
}

TEST_F(TextLayoutTest, CentredTextIsCentredOnOrigin) {
    const TextLayout t = TextLayout::Build(Atlas(), "+10", Style(TextAlignH::Center, TextAlignV::Middle));
    ASSERT_EQ(t.Quads().size(), 3u);
    EXPECT_NEAR(t.Bounds().Center().x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.Bounds().Center().y, 0.0f, 1e-5f);
    // The glyphs' side bearings and the ascent/descent split differ a little from the ink.
    EXPECT_NEAR(t.InkBounds().Center().x, 0.0f, 0.05f);
    EXPECT_NEAR(t.InkBounds().Center().y, 0.0f, 0.1f);
    EXPECT_GT(t.InkBounds().Size().x, 1.0f);  // three glyphs of an em-sized font
}

TEST_F(TextLayoutTest, AlignmentInBox) {
    const glm::vec2 box(20.0f, 10.0f);
    // Alignment must move the block without changing its size, so one measurement serves all
    // cases. For text 3 units wide in the box of 20, centring puts the left edge at 8.5 and right
    // alignment at 17. Layout y grows downwards, so Top means a minimum of 0.
    const glm::vec2 size = TextLayout::Measure(Atlas(), "Gate", Style(TextAlignH::Left, TextAlignV::Top));
    struct Case {
        TextAlignH h;
        TextAlignV v;
        glm::vec2 min;
    };
    const Case cases[] = {
        {TextAlignH::Left, TextAlignV::Top, {0.0f, 0.0f}},
        {TextAlignH::Center, TextAlignV::Middle, (box - size) * 0.5f},
        {TextAlignH::Right, TextAlignV::Bottom, box - size},
        {TextAlignH::Right, TextAlignV::Top, {box.x - size.x, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.h) << "," << static_cast<int>(c.v));
        const TextLayout t = TextLayout::Build(Atlas(), "Gate", Style(c.h, c.v), box);
        EXPECT_NEAR(t.Bounds().min.x, c.min.x, 1e-4f);
        EXPECT_NEAR(t.Bounds().min.y, c.min.y, 1e-4f);
        EXPECT_NEAR(t.Size().x, size.x, 1e-4f);
        // Font metrics are in pixels at the base size; dividing by it gives em units, which equal
        // layout units here because the font size is 1.
        EXPECT_NEAR(t.Lines()[0].baseline - t.Bounds().min.y, Atlas().Ascent() / Atlas().BaseSize(), 1e-4f);
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesThenLetters) {
    const TextStyle plain = Style(TextAlignH::Left, TextAlignV::Top);
    // The limits are measured rather than written as numbers, so the cases stay right if the
    // font's advances change.
    const float full = TextLayout::Measure(Atlas(), "one two three", plain).x;
    const float oneTwo = TextLayout::Measure(Atlas(), "one two", plain).x;
    const float three = TextLayout::Measure(Atlas(), "three", plain).x;
    struct Case {
        float maxWidth;
        size_t lines;
    };
    // A limit of 0 turns wrapping off. The others are just wide enough for the whole text, for
    // "one two" and for "three", and the extra 0.01 keeps rounding from breaking a line that fits.
    const Case cases[] = {{0.0f, 1}, {full + 0.01f, 1}, {oneTwo + 0.01f, 2}, {three + 0.01f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxWidth);
        TextStyle s = plain;
        s.maxWidth = c.maxWidth;
        const TextLayout t = TextLayout::Build(Atlas(), "one two three", s);
        EXPECT_EQ(t.Lines().size(), c.lines);
        EXPECT_EQ(t.Quads().size(), 11u);  // the spaces draw nothing, wrapped or not
        for (const TextLine& line : t.Lines()) {
            if (c.maxWidth > 0.0f) {
                // This also means that the space at a break is not counted in the line's width:
                // "one two" fits its limit with only 0.01 to spare.
                EXPECT_LE(line.width, c.maxWidth);
            }
            EXPECT_GT(line.quadCount, 0u);
        }
    }
    // Narrower than any word: letters break, one glyph at least per line, nothing lost.
    TextStyle s = plain;
    // "one two" has six letters, so six lines and six quads: the space vanishes at a break and
    // must not get a line of its own.
    s.maxWidth = 0.01f;
    const TextLayout t = TextLayout::Build(Atlas(), "one two", s);
    EXPECT_EQ(t.Lines().size(), 6u);
    EXPECT_EQ(t.Quads().size(), 6u);
}

TEST_F(TextLayoutTest, MeasureLines) {
    const FontAtlas& atlas = Atlas();
    const float em = atlas.BaseSize();
    // A single line is as high as ascent plus descent. Each further line adds the font's line
    // height times the spacing, so any gap between lines counts only between them.
    const float block = (atlas.Ascent() + atlas.Descent()) / em;
    const float advance = atlas.LineHeight() / em;
    struct Case {
        const char* text;
        float size, spacing;
        glm::vec2 expect;
    };
    const float wA = atlas.GetGlyph('A').advance / em;
    // The case with "\r\n" has three lines, thus two steps of 1.5 line heights added to the block,
    // all doubled by the font size; the carriage return adds neither width nor a line. A lone "\n"
    // makes two empty lines with height but no width, while empty text has no size at all.
    const Case cases[] = {
        {"", 1.0f, 1.0f, {0.0f, 0.0f}},
        {"A", 1.0f, 1.0f, {wA, block}},
        {"A", 30.0f, 1.0f, {30.0f * wA, 30.0f * block}},
        {"A\nA", 1.0f, 1.0f, {wA, block + advance}},
        {"A\r\nA\nA", 2.0f, 1.5f, {2.0f * wA, 2.0f * (block + 2.0f * 1.5f * advance)}},
        {"\n", 1.0f, 1.0f, {0.0f, block + advance}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle s;
        s.fontSize = c.size;
        s.lineSpacing = c.spacing;
        const glm::vec2 m = TextLayout::Measure(atlas, c.text, s);
        EXPECT_NEAR(m.x, c.expect.x, 1e-4f);
        EXPECT_NEAR(m.y, c.expect.y, 1e-4f);
    }
}

TEST_F(TextLayoutTest, Utf8AndFallback) {
    LogCapture log;
    struct Case {
        const char* text;
        std::vector<uint32_t> drawn;
    };
    // Bytes that do not form valid UTF-8 become one '?' each, so the overlong and the truncated
    // sequence give two. The three bytes of U+4E2D decode properly and give a single '?' for the
    // missing glyph. Some literals are split because a hex escape takes in every hex digit that
    // follows: "\x97" and "2" written together would be one escape.
    const Case cases[] = {
        {"\xC3\x97"
         "2",
         {0xD7, '2'}},                           // x2
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},  // accented
        {"a\xFF"
         "b",
         {'a', '?', 'b'}},         // stray byte
        {"\xC0\xAF", {'?', '?'}},  // overlong slash
        {"\xE4\xB8\xAD", {'?'}},   // a code point the font lacks
        {"\xE2\x82", {'?', '?'}},  // truncated at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout t = TextLayout::Build(Atlas(), c.text, TextStyle{});
        // Fatal, because the loop below indexes the quads by the expected count.
        ASSERT_EQ(t.Quads().size(), c.drawn.size());
        for (size_t i = 0; i < c.drawn.size(); ++i)
            EXPECT_EQ(t.Quads()[i].codepoint, c.drawn[i]) << i;
    }
}

// Signed area in the viewer's image (viewer at -z looking toward +z: image x = world x, y = world y).
float ViewerArea(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // This is twice the area, but only the sign is used: negative means clockwise with y up. The
    // points (0,0), (0,1), (1,0) give 0 * 0 - 1 * 1 = -1.
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

TEST_F(TextLayoutTest, MeshFacesViewerAtMinusZClockwise) {
    const TextLayout t = TextLayout::Build(Atlas(), "Ab\nc d", Style(TextAlignH::Center, TextAlignV::Middle));
    Mesh mesh;
    t.ToMesh(mesh);
    // Four visible glyphs with four vertices and two triangles each; the space and the line break
    // add nothing.
    ASSERT_EQ(mesh.vertices.size(), 4u * 4u);
    ASSERT_EQ(mesh.SubMeshCount(), 1);
    ASSERT_EQ(mesh.TriangleCount(), 8u);
    ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    const auto& idx = mesh.submeshes[0];
    for (size_t i = 0; i < idx.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[idx[i]], b = mesh.vertices[idx[i + 1]],
                        c = mesh.vertices[idx[i + 2]];
        EXPECT_LT(ViewerArea(a, b, c), 0.0f) << "triangle " << i / 3 << " is not clockwise";
    }
    for (const glm::vec3& n : mesh.normals)
        EXPECT_EQ(n, glm::vec3(0.0f, 0.0f, -1.0f));
    for (size_t q = 0; q < 4; ++q) {
        // Relies on ToMesh storing the four vertices of a quad side by side, in text order. Vertex
        // 8, used further down, therefore opens the third quad, the "c" that starts the second
        // line.
        const glm::vec3* v = &mesh.vertices[q * 4];
        const glm::vec2* uv = &mesh.uv[q * 4];
        // The higher vertex samples the upper atlas row; the right one the right column.
        for (int k = 0; k < 4; ++k) {
            for (int j = 0; j < 4; ++j) {
                if (v[k].y > v[j].y) {
                    EXPECT_LT(uv[k].y, uv[j].y);
                }
                if (v[k].x > v[j].x) {
                    EXPECT_GT(uv[k].x, uv[j].x);
                }
            }
        }
    }
    // The first line sits above the second; the block is centred on the origin.
    EXPECT_GT(mesh.vertices[0].y, mesh.vertices[8].y);
    EXPECT_NEAR(-t.Bounds().Center().y, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh.bounds.center.z, 0.0f, 1e-6f);

    // The mesh still holds the previous text, so this shows that ToMesh replaces the old contents
    // even when there is nothing to draw.
    TextLayout::Build(Atlas(), "", TextStyle{}).ToMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_EQ(mesh.TriangleCount(), 0u);
}

// The atlas baked at build time reads back as exactly the atlas the font builds (the build's own
// bake too); a stale or broken bake is refused with its reason, never half read.
TEST_F(FontAtlasTest, BakedAtlasReadsBackAsBuiltAndStaleOnesAreRefused) {
    const FontAtlasDef def = DefaultFontAtlasDef();
    TempDir dir("vorplex_font");
    const std::string base = (dir / "bold.atlas").string();
    ASSERT_TRUE(WriteBakedAtlas(Atlas(), def, base));
    // The first base was written a moment ago from the atlas in memory, the second was made by the
    // build; both go through the same exact comparisons, without tolerance, so a metric rounded on
    // its way to the file would show.
    for (const std::string& from : {base, BakedAtlasBase(BOLD_FONT)}) {
        SCOPED_TRACE(from);
        std::string why;
        FontAtlasPtr back = ReadBakedAtlas(from, BOLD_FONT, def, why);
        ASSERT_NE(back, nullptr) << why;
        EXPECT_EQ(back->Path(), BOLD_FONT);
        EXPECT_EQ(back->Pixels(), Atlas().Pixels());
        EXPECT_EQ(back->LineHeight(), Atlas().LineHeight());
        EXPECT_EQ(back->Ascent(), Atlas().Ascent());
        ASSERT_EQ(back->GlyphCount(), Atlas().GlyphCount());
        // The range takes in ASCII, the extra symbols and many code points without a glyph, so a
        // glyph that only one of the two atlases has is noticed as well.
        for (uint32_t cp = 32; cp < 0x2700; ++cp) {
            const FontGlyph* a = Atlas().Find(cp);
            const FontGlyph* b = back->Find(cp);
            ASSERT_EQ(a == nullptr, b == nullptr) << cp;
            // The assertion above has settled that both are null or neither is, so checking one
            // pointer is enough.
            if (!a) continue;
            EXPECT_TRUE(a->advance == b->advance && a->bearing == b->bearing && a->size == b->size &&
                        a->uvMin == b->uvMin && a->uvMax == b->uvMax &&
                        a->fontGlyphIndex == b->fontGlyphIndex)
                << cp;
            for (uint32_t right : {'A', 'V', 'T', 'o', '.', 'y'})
                EXPECT_EQ(back->Kerning(cp, right), Atlas().Kerning(cp, right)) << cp << " " << right;
        }
    }

    // Makes a variant beside the good bake: the metrics are whatever text is passed in, and the
    // intact image is copied only on request, so that a case differs from the good bake in one
    // respect.
    auto copyWith = [&](const std::string& name, const std::string& json, bool png) {
        const std::string b = (dir / name).string();
        std::ofstream(b + ".json") << json;
        if (png) std::filesystem::copy_file(base + ".png", b + ".png");
        return b;
    };
    std::ifstream in(base + ".json");
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FontAtlasDef otherSize = def;
    // Must differ from the default base size, or the case using it would be a valid read.
    otherSize.baseSize = 40.0f;
    struct Case {
        const char* name;
        std::string base;
        std::string font;
        FontAtlasDef def;
        const char* reason;
    } cases[] = {
        {"other settings", base, BOLD_FONT, otherSize, "other atlas settings"},
        {"another font file", base, std::string(VORPLEX_BINARY_DIR) + "/assets/Fonts/DejaVuSans.ttf", def,
         "another font"},
        {"cut-off metrics", copyWith("cut", json.substr(0, json.size() / 2), true), BOLD_FONT, def, "broken"},
        {"metrics of the wrong type", copyWith("type", R"({"version": "one"})", true), BOLD_FONT, def,
         "broken"},
        {"no image", copyWith("noimage", json, false), BOLD_FONT, def, ".png"},
        {"no metrics", (dir / "none").string(), BOLD_FONT, def, ".json"},
    };
    // A refusal has to give null and also the right reason; checking null alone would let a case
    // pass for a fault other than the one it sets up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(ReadBakedAtlas(c.base, c.font, c.def, why), nullptr);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace engine
