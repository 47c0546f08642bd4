#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/scroll_rect.h"
#include "ui_test_support.h"

using namespace engine;

namespace {
// An 800 x 300 viewport in the middle of the canvas over a 2400 units wide strip: 1600 hidden.
// The canvas is 1080 x 1920 units at 540 x 960 pixels, so a pixel is two units.
class ScrollRectTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        RectTransform* view = MakeBox(canvas->gameObject(), "Shop", {0, 0}, {800, 300});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content =
            MakeRect(view->gameObject(), "Content", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {2400, 300});
        scroll->content = content;
        scroll->onValueChanged.AddListener([this](glm::vec2) { ++changes; });
        item = MakeRect(content->gameObject(), "Item", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {260, 260});
        item->gameObject()->AddComponent<Image>();
        auto* b = item->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this] { ++clicks; });
        start = PointerAt(view);
        Frames(1);
    }
    // Press at `start`, move `steps` times by `step` pixels a frame, optionally release.
    void Drag(glm::vec2 step, int steps, bool release = true) {
        glm::vec2 p = start;
        Press(p);
        Frames(1);
        for (int i = 0; i < steps; ++i) {
            p += step;
            Move(p);
            Frames(1);
        }
        if (release) {
            Release(p);
            Frames(1);
        }
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    RectTransform* item = nullptr;
    glm::vec2 start{0.0f};
    int changes = 0;
    int clicks = 0;
};
}  // namespace

TEST_F(ScrollRectTest, DragMovesContentAndInertiaDecaysAfterRelease) {
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    Drag({-20.0f, 0.0f}, 10, false);
    // the first 20 pixels cross the drag threshold; the other 180 move 360 units
    EXPECT_NEAR(content->anchoredPosition.x, -360.0f, 0.5f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 360.0f / 1600.0f, 1e-3f);
    EXPECT_LT(scroll->velocity.x, -1500.0f);  // 2400 units a second, smoothed
    EXPECT_EQ(scroll->velocity.y, 0.0f);
    EXPECT_GT(changes, 5);
    EXPECT_EQ(clicks, 0);

    Release(start + glm::vec2(-200.0f, 0.0f));
    Frames(1);
    EXPECT_FALSE(scroll->IsDragging());
    float v0 = scroll->velocity.x, x0 = content->anchoredPosition.x;
    Frames(60);
    // one second later 13.5% of the speed is left, and the content glided on
    EXPECT_NEAR(scroll->velocity.x / v0, 0.135f, 0.005f);
    EXPECT_LT(content->anchoredPosition.x, x0 - 500.0f);
    Frames(300);
    EXPECT_EQ(scroll->velocity.x, 0.0f);
    float rest = scroll->HorizontalNormalizedPosition();
    EXPECT_GT(rest, 0.5f);
    EXPECT_LT(rest, 1.0f);
    int settled = changes;
    Frames(10);
    EXPECT_EQ(changes, settled);  // no change, no notification
}

TEST_F(ScrollRectTest, PressStopsTheGlide) {
    Drag({-20.0f, 0.0f}, 10);
    ASSERT_NE(scroll->velocity.x, 0.0f);
    Press(start);
    Frames(1);
    EXPECT_EQ(scroll->velocity.x, 0.0f);
}

TEST_F(ScrollRectTest, EdgesAreElasticOrClamped) {
    const struct {
        ScrollMovement movement;
        bool pastTheEnd;
    } cases[] = {{ScrollMovement::Elastic, true}, {ScrollMovement::Clamped, false}};
    for (const auto& c : cases) {
        scroll->movementType = c.movement;
        scroll->SetHorizontalNormalizedPosition(0.0f);
        Drag({20.0f, 0.0f}, 10, false);  // pull the start of the strip inward by 360 units
        float x = content->anchoredPosition.x;
        if (c.pastTheEnd) {
            EXPECT_GT(x, 50.0f);
            EXPECT_LT(x, 360.0f);  // it follows the finger less and less
        } else {
            EXPECT_FLOAT_EQ(x, 0.0f);
        }
        Release(start + glm::vec2(200.0f, 0.0f));
        Frames(60);
        EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 0.5f) << static_cast<int>(c.movement);
        EXPECT_EQ(scroll->velocity.x, 0.0f);
    }
}

TEST_F(ScrollRectTest, NormalizedPositionIsSettable) {
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -800.0f);
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1600.0f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1.0f);
    int before = changes;
    Frames(1);
    EXPECT_EQ(changes, before + 1);
}

TEST_F(ScrollRectTest, TapOnAnItemClicksButDraggingOverItDoesNot) {
    glm::vec2 at = PointerAt(item);
    Tap(at, at);
    EXPECT_EQ(clicks, 1);
    start = at;
    Drag({-20.0f, 0.0f}, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(content->anchoredPosition.x, -100.0f);
}

TEST_F(ScrollRectTest, ItemsOutsideTheViewportDoNotCatchThePointer) {
    // the item sits at the viewport's left edge; moved out, the mask hides it from the pointer
    content->anchoredPosition.x = -600.0f;
    Frames(1);
    glm::vec2 at = PointerAt(item);
    Tap(at, at);
    EXPECT_EQ(clicks, 0);
}
