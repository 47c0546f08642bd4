/*
 * Builds the UI's draw batch and checks its vertices, indices and commands instead of rendered
 * pixels. Most tests add elements to the fixture's canvas, call Build and then read the batch
 * directly or reduce it with Measure to an area, a centroid and bounds. Canvas units become pixels
 * at a scale of 0.5, so a 400 unit box is expected to be 200 pixels wide. The last test skips
 * canvas and renderer and draws polygons straight through a UiDrawContext.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/font_atlas.h"
#include "platform/render/png_writer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/shadow.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_renderer.h"
#include "ui_test_support.h"

using namespace engine;

namespace {
struct Geometry {
    float area = 0.0f;         // pixels
    glm::vec2 centroid{0.0f};  // area-weighted, pixels, top-left origin
    // The bounds start inside out, so the first vertex sets both; a batch without vertices leaves
    // them that way.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    size_t triangles = 0;
};

// Sums up the triangles of the whole batch, so a test should draw just what it means to measure.
// Overlapping triangles count twice, and clip rects and mask textures have no effect on the
// result.
Geometry Measure(const UiBatch& b) {
    Geometry g;
    const auto& v = b.Vertices();
    const auto& idx = b.Indices();
    glm::vec2 weighted(0.0f);
    // Written as i + 2 < size because size - 2 would wrap round on an empty, unsigned count.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        glm::vec2 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
        // Half the cross product of two edges; abs makes the winding order irrelevant.
        float a = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        g.area += a;
        // A triangle's centroid is the mean of its corners; weighting by area keeps many small
        // triangles from pulling the result.
        weighted += a * (p + q + r) / 3.0f;
        ++g.triangles;
    }
    for (const UiVertex& u : v) {
        g.lo = glm::min(g.lo, u.position);
        g.hi = glm::max(g.hi, u.position);
    }
    // With no area the centroid stays at zero instead of becoming a division by zero.
    if (g.area > 0.0f) g.centroid = weighted / g.area;
    return g;
}

class UiRendererTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    // Each call fills a new batch, so successive builds do not add up, and it takes the screen
    // size as it is at that moment.
    UiBatch Build() {
        UiBatch b;
        UiRenderer::Build(b, Screen::Width(), Screen::Height());
        return b;
    }
    Canvas* canvas = nullptr;
};
}  // namespace

TEST_F(UiRendererTest, FillAmountCutsTheExpectedArea) {
    // a 400 x 400 unit square: 200 x 200 pixels, centred at (270, 480)
    RectTransform* r = MakeBox(canvas->gameObject(), "Timer", {0, 0}, {400, 400});
    Image* img = r->gameObject()->AddComponent<Image>();
    const float full = 200.0f * 200.0f;
    const glm::vec2 mid(270.0f, 480.0f);
    // The eighth from the bottom is the triangle from the middle to the bottom edge's centre and
    // the bottom-left corner: 100 x 100 / 2 = 5000 of 40000 pixels, with its centroid about 33
    // left and 67 down. The first case keeps an amount of 0.3 to show that it is ignored without a
    // fill method.
    const struct {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        bool clockwise;
        float share;        // of the square's area
        glm::vec2 towards;  // sign of centroid - middle on screen (y down); 0: centred
    } cases[] = {
        {"none", FillMethod::None, 0, 0.3f, true, 1.0f, {0, 0}},
        {"quarter from the left", FillMethod::Horizontal, 0, 0.25f, true, 0.25f, {-1, 0}},
        {"half from the right", FillMethod::Horizontal, 1, 0.5f, true, 0.5f, {1, 0}},
        {"half from the bottom", FillMethod::Vertical, 0, 0.5f, true, 0.5f, {0, 1}},
        {"radial empty", FillMethod::Radial360, 0, 0.0f, true, 0.0f, {0, 0}},
        {"radial eighth, clockwise from the bottom", FillMethod::Radial360, 0, 0.125f, true, 0.125f, {-1, 1}},
        {"radial quarter, anticlockwise from the bottom",
         FillMethod::Radial360,
         0,
         0.25f,
         false,
         0.25f,
         {1, 1}},
        {"radial half from the top", FillMethod::Radial360, 2, 0.5f, true, 0.5f, {1, 0}},
        {"radial full", FillMethod::Radial360, 1, 1.0f, true, 1.0f, {0, 0}},
    };
    size_t fullTriangles = 0, halfTriangles = 0;
    for (const auto& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        img->fillClockwise = c.clockwise;
        Geometry g = Measure(Build());
        EXPECT_NEAR(g.area / full, c.share, 1e-3f) << c.name;
        // An empty fill has no centroid to compare.
        if (g.area <= 0.0f) continue;
        glm::vec2 d = g.centroid - mid;
        for (int a = 0; a < 2; ++a) {
            if (c.towards[a] == 0.0f) {
                EXPECT_NEAR(d[a], 0.0f, 0.5f) << c.name;
            } else {
                // Multiplying by the expected sign turns both directions into one test. The
                // quarter from the left is a strip 50 pixels wide whose centroid lies 75 left of
                // the middle, well past 10.
                EXPECT_GT(d[a] * c.towards[a], 10.0f) << c.name;
            }
        }
        if (c.method == FillMethod::Radial360 && c.amount == 1.0f) fullTriangles = g.triangles;
        if (c.method == FillMethod::Radial360 && c.amount == 0.5f) halfTriangles = g.triangles;
    }
    // A half fill may use at most half the triangles of a full one, rounded up, so unfilled parts
    // must be left out and not sent as empty triangles.
    EXPECT_LE(halfTriangles * 2, fullTriangles + 1);
}

TEST_F(UiRendererTest, RoundedImageCoversItsRectWithTheCornerMask) {
    RectTransform* r = MakeBox(canvas->gameObject(), "Button", {0, 0}, {600, 200});
    Image* img = r->gameObject()->AddComponent<Image>();
    img->cornerRadius = 60.0f;
    UiBatch b = Build();
    ASSERT_EQ(b.Commands().size(), 1u);
    EXPECT_EQ(b.Commands()[0].style.texture, RoundedCornerTexture());
    Geometry g = Measure(b);
    EXPECT_NEAR(g.area, 300.0f * 100.0f, 0.5f);  // the corners are cut by the mask, not the geometry
    // Three columns by three rows, two triangles each.
    EXPECT_EQ(g.triangles, 18u);                 // nine cells
    // a radius beyond the short side makes a pill: the borders meet in the middle
    img->cornerRadius = 1000.0f;
    // The radius is held to half the short side, 100 units. That leaves the middle row no height,
    // so 3 x 2 cells make 12 triangles.
    EXPECT_EQ(Measure(Build()).triangles, 12u);
}

TEST_F(UiRendererTest, GroupAlphaMultipliesAndHidesAtZero) {
    RectTransform* panel = MakeRect(canvas->gameObject(), "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    // A second group on the same object: both have to count, not just the first one found.
    auto* inner = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    inner->alpha = 0.5f;
    RectTransform* r = MakeBox(panel->gameObject(), "Dot", {0, 0}, {100, 100});
    Image* img = r->gameObject()->AddComponent<Image>();
    img->color = {1, 0, 0, 0.8f};
    UiBatch b = Build();
    ASSERT_FALSE(b.Vertices().empty());
    for (const UiVertex& v : b.Vertices())
        EXPECT_FLOAT_EQ(v.color.w, 0.2f);
    // Covers the groups alone; the image's alpha is not part of it.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(r->gameObject()), 0.25f);
    group->alpha = 0.0f;
    // At zero nothing is sent at all, not even transparent vertices.
    EXPECT_TRUE(Build().Empty());
}

TEST_F(UiRendererTest, CanvasesDrawBySortOrderThenHierarchy) {
    // Created before the Hud but expected last, so creation order alone cannot pass this test.
    Canvas* popup = MakeCanvas("Popup", 10);
    Canvas* hud = MakeCanvas("Hud", 0);  // later in the hierarchy than the game canvas
    const struct {
        Canvas* c;
        glm::vec4 color;
    } layers[] = {{popup, {0, 0, 1, 1}}, {hud, {0, 1, 0, 1}}, {canvas, {1, 0, 0, 1}}};
    for (const auto& l : layers) {
        RectTransform* r = MakeBox(l.c->gameObject(), "Box", {0, 0}, {100, 100});
        r->gameObject()->AddComponent<Image>()->color = l.color;
    }
    UiBatch b = Build();
    // Each box is four vertices, so the layers start at 0, 4 and 8.
    ASSERT_EQ(b.Vertices().size(), 12u);
    EXPECT_EQ(b.Vertices()[0].color, glm::vec4(1, 0, 0, 1));  // game canvas first
    EXPECT_EQ(b.Vertices()[4].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(b.Vertices()[8].color, glm::vec4(0, 0, 1, 1));  // the popup on top
}

TEST_F(UiRendererTest, LabelTextLandsInsideItsRect) {
    RectTransform* r =
        MakeRect(canvas->gameObject(), "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {-200, 400});
    Text* t = r->gameObject()->AddComponent<Text>();
    auto font = UiFont();
    // The checks below read the font, so stop here if it did not load.
    ASSERT_TRUE(font);
    // A line count of 0 means the number of lines is not checked, as it depends on the size the
    // text shrinks to.
    const struct {
        const char* name;
        const char* text;
        TextAnchor alignment;
        bool autoSize;
        int lines;
    } cases[] = {
        {"one word, centred", "PLAY", TextAnchor::MiddleCenter, false, 1},
        {"wrapped, top-left", "HOLD TO RUN THROUGH THE GATES", TextAnchor::UpperLeft, false, 3},
        {"shrunk to fit", "A VERY LONG TITLE THAT WOULD NOT FIT AT THIS SIZE AT ALL, NOT EVEN WRAPPED",
         TextAnchor::LowerRight, true, 0},
    };
    t->fontSize = 110.0f;
    t->outlineWidth = 6.0f;
    for (const auto& c : cases) {
        t->text = c.text;
        t->alignment = c.alignment;
        t->autoSize = c.autoSize;
        UiBatch b = Build();
        ASSERT_FALSE(b.Empty()) << c.name;
        const UiStyle& s = b.Commands()[0].style;
        EXPECT_TRUE(s.text) << c.name;
        EXPECT_GT(s.outlineWidth, 0.0f) << c.name;
        // A distance field falls to zero outside the glyph's edge, so an outline as wide as the
        // edge value would run out of distances to draw from.
        EXPECT_LT(s.outlineWidth, font->EdgeValue()) << c.name;
        // glyph quads carry SDF padding beyond the ink; the ink stays in the rect
        const TextLayout& layout = t->LayoutFor(r->Rect().size);
        float pad = layout.QuadPadding() * 0.5f;  // canvas units -> pixels
        UiRect box = r->ScreenRect();
        Geometry g = Measure(b);
        EXPECT_GE(g.lo.x + pad, box.Min().x - 0.5f) << c.name;
        EXPECT_GE(g.lo.y + pad, box.Min().y - 0.5f) << c.name;
        EXPECT_LE(g.hi.x - pad, box.Max().x + 0.5f) << c.name;
        EXPECT_LE(g.hi.y - pad, box.Max().y + 0.5f) << c.name;
        if (c.lines > 0) {
            EXPECT_EQ(static_cast<int>(layout.Lines().size()), c.lines) << c.name;
        }
        if (c.autoSize) {
            EXPECT_LT(t->ResolvedFontSize(r->Rect().size), t->fontSize) << c.name;
        }
        if (c.alignment == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(g.centroid.x, box.Center().x, 6.0f) << c.name;
            // Vertically the middle of the bounds is compared, not the centroid, with a wider
            // tolerance than across.
            EXPECT_NEAR((g.lo.y + g.hi.y) * 0.5f, box.Center().y, 12.0f) << c.name;
        }
    }
}

TEST_F(UiRendererTest, MaskClipsAndSkipsWhatIsOutside) {
    RectTransform* view = MakeBox(canvas->gameObject(), "View", {0, 0}, {400, 400});
    view->gameObject()->AddComponent<RectMask2D>();
    // Spans -100 to 300 across, so it sticks out 100 units beyond the view's right edge at 200.
    RectTransform* in = MakeBox(view->gameObject(), "In", {100, 0}, {400, 100});
    in->gameObject()->AddComponent<Image>();
    // Starts at 950, far outside the view, and must add no vertices.
    RectTransform* out = MakeBox(view->gameObject(), "Out", {1000, 0}, {100, 100});
    out->gameObject()->AddComponent<Image>();
    UiBatch b = Build();
    ASSERT_EQ(b.Commands().size(), 1u);
    const UiStyle& s = b.Commands()[0].style;
    EXPECT_TRUE(s.clip);
    // Left, top, width and height in pixels: 200 x 200 around (270, 480) starts at (170, 380).
    EXPECT_EQ(s.clipRect, glm::vec4(170, 380, 200, 200));
    // The one visible image keeps its whole quad; cutting it is left to the clip rect in the
    // style.
    EXPECT_EQ(b.Vertices().size(), 4u);
}

TEST_F(UiRendererTest, ShadowDrawsFirstOffsetInItsColour) {
    RectTransform* r = MakeBox(canvas->gameObject(), "Badge", {0, 0}, {100, 100});
    r->gameObject()->AddComponent<Image>()->color = {1, 1, 0, 1};
    auto* shadow = r->gameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {8, -8};
    shadow->effectColor = {0, 0, 0, 0.5f};
    UiBatch b = Build();
    // Four vertices for the shadow, then four for the image, so the image covers its shadow.
    ASSERT_EQ(b.Vertices().size(), 8u);
    EXPECT_EQ(b.Vertices()[0].color, glm::vec4(0, 0, 0, 0.5f));
    EXPECT_EQ(b.Vertices()[4].color, glm::vec4(1, 1, 0, 1));
    // eight units right and down: four pixels each way on screen
    EXPECT_EQ(b.Vertices()[0].position - b.Vertices()[4].position, glm::vec2(4, 4));
}

TEST_F(UiRendererTest, RawImageShowsItsTextureOrWaitsForItsCamera) {
    RectTransform* r = MakeBox(canvas->gameObject(), "Preview", {0, 0}, {500, 500});
    RawImage* raw = r->gameObject()->AddComponent<RawImage>();
    GameObject* camObj = GameObject::Create("PreviewCamera");
    raw->sourceCamera = camObj->AddComponent<Camera>();
    EXPECT_TRUE(Build().Empty());  // no target yet: nothing, not a white square

    const uint8_t px[4] = {255, 0, 0, 255};
    raw->texture = MakeTexture(1, 1, TextureFormat::RGBA8, px);
    // Given as x, y, width and height, so the far corner is at 0.25 + 0.5 = 0.75.
    raw->uvRect = {0.25f, 0.0f, 0.5f, 1.0f};
    UiBatch b = Build();
    ASSERT_EQ(b.Commands().size(), 1u);
    EXPECT_EQ(b.Commands()[0].style.texture, raw->texture);
    EXPECT_EQ(b.Vertices()[0].uv, glm::vec2(0.25f, 0.0f));
    EXPECT_EQ(b.Vertices()[2].uv, glm::vec2(0.75f, 1.0f));
}

TEST_F(UiRendererTest, SpritesLoadOnceAndAMissingOneDrawsPlainColour) {
    // Sprite names are relative to Resources and leave out the ".png".
    std::filesystem::create_directories(dir_ / "Resources/Sprites");
    const uint8_t px[2 * 4 * 4] = {};  // 2 x 4, transparent
    ASSERT_TRUE(WritePng((dir_ / "Resources/Sprites/coin.png").string(), px, 2, 4));
    RectTransform* r = MakeBox(canvas->gameObject(), "Coin", {0, 0}, {400, 400});
    Image* img = r->gameObject()->AddComponent<Image>();
    img->sprite = "Sprites/coin";
    img->preserveAspect = true;
    UiBatch b = Build();
    ASSERT_EQ(b.Commands().size(), 1u);
    ASSERT_TRUE(b.Commands()[0].style.texture);
    EXPECT_EQ(b.Commands()[0].style.texture->width, 2);
    // Asking again gives the same texture object, so the file is not loaded a second time.
    EXPECT_EQ(b.Commands()[0].style.texture, LoadUiSprite("Sprites/coin"));
    Geometry g = Measure(b);
    EXPECT_NEAR(g.hi.x - g.lo.x, 100.0f, 1e-3f);  // 1:2 sprite in a square: half as wide as tall
    EXPECT_NEAR(g.hi.y - g.lo.y, 200.0f, 1e-3f);

    // Capturing starts after the good sprite has loaded, so the count below concerns the missing
    // one.
    LogCapture log;
    img->sprite = "Sprites/none";
    b = Build();
    // The second build must stay quiet: the failed load is remembered and not reported on every
    // frame.
    b = Build();
    // The quad is still there, just without a texture.
    EXPECT_FALSE(b.Commands()[0].style.texture);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("none.png"));
}

// Polygons are built in place in chunks of a fixed size: a long one must still be the whole fan.
TEST(UiDrawContext, LongPolygonDrawsItsWholeArea) {
    // From the smallest polygon, a single triangle, up to 40 points.
    for (size_t n : {3u, 16u, 17u, 40u}) {
        UiBatch batch;
        // An identity matrix and a scale of 1 keep the points as given, so areas can be compared
        // directly.
        UiDrawContext ctx(batch, glm::mat3(1.0f), 1.0f);
        std::vector<glm::vec2> pts, uvs(n);
        for (size_t i = 0; i < n; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back({100.0f * std::cos(a), 100.0f * std::sin(a)});
        }
        ctx.AddPolygon(pts.data(), uvs.data(), n, glm::vec4(1.0f), {});
        const auto& v = batch.Vertices();
        const auto& idx = batch.Indices();
        float area = 0.0f;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            glm::vec2 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        // A regular polygon is n triangles of r x r x sin(2 pi / n) / 2 around its centre; for n =
        // 3 and r = 100 that is about 12990.
        float expected = 0.5f * static_cast<float>(n) * 100.0f * 100.0f * std::sin(6.2831853f / n);
        // A fan has n - 2 triangles: 40 points make 38, or 114 indices. The area check then
        // catches a gap or an overlap that the count alone would miss.
        EXPECT_EQ(idx.size(), (n - 2) * 3) << n;
        EXPECT_NEAR(area, expected, expected * 1e-4f) << n;
    }
}
