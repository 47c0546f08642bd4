/*
 * Checks how anchors, pivot, position and size delta turn into rectangles, and how the canvas
 * scale follows the screen. Tests build a few elements, set the global Screen and read the results
 * back directly, with no frame in between. Two spaces are in play: ScreenRect is in pixels from
 * the top left with y down, CanvasRect in canvas units from the bottom left with y up. Expected
 * values are worked out by hand against a 1080 x 1920 reference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/screen.h"
#include "platform/ui/safe_area.h"
#include "ui_test_support.h"

using namespace engine;

namespace {
struct ScreenCase {
    int w, h;
    float scale;  // reference 1080 x 1920, half width, half height
};
// The size is added to the span between the anchors: with equal anchors it is the size itself,
// with stretched ones a margin, so -100 across a 1080 wide parent gives 980.
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    UiRect at540, at1080;  // pixels, top-left origin, at 540 x 960 and 1080 x 2340
};

// The tolerance of 0.05 leaves room for table values rounded to three decimals; what names the
// failing case.
void ExpectRect(const UiRect& got, const UiRect& want, const char* what) {
    EXPECT_NEAR(got.position.x, want.position.x, 0.05f) << what;
    EXPECT_NEAR(got.position.y, want.position.y, 0.05f) << what;
    EXPECT_NEAR(got.size.x, want.size.x, 0.05f) << what;
    EXPECT_NEAR(got.size.y, want.size.y, 0.05f) << what;
}

class UiLayoutTest : public UiTest {};
}  // namespace

TEST_F(UiLayoutTest, AnchoredRectsAtTwoScreenSizes) {
    // The inset panel at 540 x 960: the canvas is 1080 x 1920 units, less 100 x 200 leaves 980 x
    // 1720, and at scale 0.5 that is 490 x 860 pixels, inset by 25 and 50.
    const RectCase cases[] = {
        {"centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {{220, 455}, {100, 50}},
         {{429.603f, 1114.801f}, {220.794f, 110.397f}}},
        {"top bar",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 150},
         {{0, 0}, {540, 75}},
         {{0, 0}, {1080, 165.596f}}},
        {"bottom-left button",
         {0, 0},
         {0, 0},
         {0, 0},
         {40, 60},
         {300, 120},
         {{20, 870}, {150, 60}},
         {{44.159f, 2141.285f}, {331.191f, 132.476f}}},
        {"inset panel",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {{25, 50}, {490, 860}},
         {{55.198f, 110.397f}, {969.603f, 2119.206f}}},
    };
    // The second scale is the square root of (1080 / 1080) x (2340 / 1920), both axes weighing the
    // same.
    const ScreenCase screens[] = {{540, 960, 0.5f}, {1080, 2340, 1.103970f}};
    Canvas* canvas = MakeCanvas();
    std::vector<RectTransform*> rects;
    for (const RectCase& c : cases)
        rects.push_back(
            MakeRect(canvas->gameObject(), c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size));
    // The elements are built once and just the screen changes, so rects kept from the first size
    // would fail at the second.
    for (const ScreenCase& s : screens) {
        Screen::Set(s.w, s.h, 160.0f);
        EXPECT_NEAR(canvas->ScaleFactor(), s.scale, 1e-4f);
        for (size_t i = 0; i < rects.size(); ++i)
            ExpectRect(rects[i]->ScreenRect(), s.w == 540 ? cases[i].at540 : cases[i].at1080, cases[i].name);
    }
}

TEST_F(UiLayoutTest, MatchBlendsBetweenWidthAndHeight) {
    Screen::Set(1080, 2340, 160.0f);
    Canvas* canvas = MakeCanvas();
    // The blend is geometric: the width ratio is 1 and the height ratio 2340 / 1920 = 1.21875, and
    // halfway gives their root, 1.10397, not the mean, 1.109. Canvas height is 2340 divided by the
    // scale.
    const struct {
        float match, scale, canvasHeight;
    } cases[] = {{0.0f, 1.0f, 2340.0f}, {1.0f, 1.21875f, 1920.0f}, {0.5f, 1.103970f, 2119.62f}};
    for (const auto& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.match;
        EXPECT_NEAR(canvas->Size().y, c.canvasHeight, 0.05f) << c.match;
    }
}

TEST_F(UiLayoutTest, ExpandFitsTheWholeReferenceOnEveryShape) {
    Canvas* canvas = MakeCanvas();
    canvas->expand = true;
    // The smaller of the two ratios wins. For 768 x 1024 they are 0.711 and 0.533; dividing by
    // 0.533 gives 1440 x 1920 units.
    const struct {
        int w, h;
        float scale;
        glm::vec2 size;
    } cases[] = {{540, 960, 0.5f, {1080, 1920}},
                 {1080, 2520, 1.0f, {1080, 2520}},       // 9:21: taller, never narrower
                 {768, 1024, 0.533333f, {1440, 1920}}};  // 3:4: wider, never shorter
    for (const auto& c : cases) {
        Screen::Set(c.w, c.h, 160.0f);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.w;
        EXPECT_NEAR(canvas->Size().x, c.size.x, 0.05f) << c.w;
        EXPECT_NEAR(canvas->Size().y, c.size.y, 0.05f) << c.w;
    }
}

TEST_F(UiLayoutTest, SafeAreaKeepsAnElementOffTheNotchAndTheBanner) {
    Screen::Set(1080, 2400, 160.0f);
    Canvas* canvas = MakeCanvas();
    canvas->expand = true;  // 1 pixel per unit
    RectTransform* top = MakeRect(canvas->gameObject(), "Top", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    RectTransform* bottom =
        MakeRect(canvas->gameObject(), "Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});
    RectTransform* shade =
        MakeRect(canvas->gameObject(), "Shade", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    top->gameObject()->AddComponent<SafeArea>();
    bottom->gameObject()->AddComponent<SafeArea>()->aboveBanner = true;
    // Insets are listed left, right, top, bottom. In the last case the top element moves left by
    // 20 (970 to 950) and down by 84 (2340 to 2256). The bottom bar starts at x 30, is 1080 - 30 -
    // 20 = 1030 wide and sits at 40 + 169 = 209, inset and banner added up.
    const struct {
        ScreenInsets insets;
        float banner;
        UiRect top, bottom;
    } cases[] = {
        {{}, 0.0f, {{970, 2340}, {100, 50}}, {{0, 0}, {1080, 80}}},
        {{0, 0, 84, 0}, 169.0f, {{970, 2256}, {100, 50}}, {{0, 169}, {1080, 80}}},
        {{30, 20, 84, 40}, 169.0f, {{950, 2256}, {100, 50}}, {{30, 209}, {1030, 80}}},
    };
    for (const auto& c : cases) {
        Screen::SetSafeInsets(c.insets);
        Screen::SetBannerHeight(c.banner);
        ExpectRect(top->CanvasRect(), c.top, "top");
        ExpectRect(bottom->CanvasRect(), c.bottom, "bottom");
        ExpectRect(shade->CanvasRect(), {{0, 0}, {1080, 2400}}, "a backdrop without it");
    }
    // Screen is shared by the whole program, so the insets and banner are cleared for the tests
    // that follow.
    Screen::SetSafeInsets({});
    Screen::SetBannerHeight(0.0f);
}

TEST_F(UiLayoutTest, ChildrenAreLaidOutInsideTheirParent) {
    Canvas* canvas = MakeCanvas();
    // a 600 x 400 panel at the bottom-left corner, 100 units in from each edge
    RectTransform* panel =
        MakeRect(canvas->gameObject(), "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 400});
    // a close button hanging in the panel's top-right corner
    RectTransform* close =
        MakeRect(panel->gameObject(), "Close", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 80});
    // a stretched body with a margin; a plain object (no rect) between it and its label
    RectTransform* body =
        MakeRect(panel->gameObject(), "Body", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -20}, {-40, -80});
    // Without a rect of its own this object is passed over, and the label is laid out against the
    // body.
    GameObject* plain = GameObject::Create("Plain", body->gameObject());
    RectTransform* label = MakeRect(plain, "Label", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50});

    // The panel's top-right corner is (700, 500); 10 in from it and 80 back gives (610, 410).
    ExpectRect(close->CanvasRect(), {{610, 410}, {80, 80}}, "close");
    ExpectRect(body->CanvasRect(), {{120, 120}, {560, 320}}, "body");
    ExpectRect(label->CanvasRect(), {{120, 120}, {560, 50}}, "label");
    EXPECT_EQ(close->Rect(), (UiRect{{-80, -80}, {80, 80}}));  // own frame, pivot at the origin

    // Sizing keeps the anchors: the stretched body gets a size delta against its parent.
    body->SetWidth(300);
    // The panel is 600 wide, so a width of 300 is stored as 300 - 600.
    EXPECT_FLOAT_EQ(body->sizeDelta.x, -300.0f);
    EXPECT_FLOAT_EQ(body->Rect().Width(), 300.0f);
    close->SetHeight(40);
    EXPECT_FLOAT_EQ(close->Rect().Height(), 40.0f);

    // The panel's Transform scales its whole branch about the panel's pivot.
    panel->transform()->localScale = glm::vec3(0.5f, 0.5f, 1.0f);
    // Before scaling, the close button is 80 x 40 at (610, 450). Halving its distance from the
    // pivot at (100, 100) gives 100 + 255 = 355 and 100 + 175 = 275.
    ExpectRect(close->CanvasRect(), {{355, 275}, {40, 20}}, "scaled close");
}

TEST_F(UiLayoutTest, TurnedElementsReportTurnedCorners) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeBox(canvas->gameObject(), "Bar", {0, 0}, {200, 40});
    r->transform()->SetLocalEulerAngles({0, 0, 90});
    glm::vec3 corners[4];
    r->GetWorldCorners(corners);
    // canvas centre is (540, 960) units = (270, 480) pixels; a quarter turn stands the bar up
    UiRect bounds = r->CanvasRect();
    EXPECT_NEAR(bounds.size.x, 40.0f, 1e-3f);
    EXPECT_NEAR(bounds.size.y, 200.0f, 1e-3f);
    // bottom-left corner turns counter-clockwise to the bottom-right
    EXPECT_NEAR(corners[0].x, (540.0f + 20.0f) * 0.5f, 1e-2f);
    EXPECT_NEAR(corners[0].y, (960.0f - 100.0f) * 0.5f, 1e-2f);
    // Upright, the bar reaches 10 pixels sideways and 50 up and down from its centre, so (5, 45)
    // is inside and (45, 5) outside. If the turn were ignored, both answers would flip.
    EXPECT_TRUE(r->ContainsScreenPoint({270.0f + 5.0f, 480.0f + 45.0f}));
    EXPECT_FALSE(r->ContainsScreenPoint({270.0f + 45.0f, 480.0f + 5.0f}));
}
