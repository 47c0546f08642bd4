/*
 * Taps one button at growing intervals to check that AntiDoubleClick lets a single click through
 * per second.
 */
#include <gtest/gtest.h>

#include "meta/anti_double_click.h"
#include "meta/meta_ui_test_support.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

TEST_F(MetaUiTest, LockedOutButtonTakesOneTapASecond) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* r = MakeBox(canvas->gameObject(), "Button", {0, 0}, {300, 150});
    r->gameObject()->AddComponent<engine::Image>();
    auto* button = r->gameObject()->AddComponent<engine::Button>();
    r->gameObject()->AddComponent<AntiDoubleClick>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const glm::vec2 at = PointerAt(r);

    Tap(at, at);
    EXPECT_EQ(clicks, 1);
    Frames(20);
    Tap(at, at);  // about 0.37 s after the first
    EXPECT_EQ(clicks, 1);
    Frames(30);
    Tap(at, at);  // about 0.9 s: still locked
    EXPECT_EQ(clicks, 1);
    // Six frames and the tap's own two bring this to about 1.03 s after the first, so the two
    // refused taps did not restart the lock.
    Frames(6);
    Tap(at, at);
    EXPECT_EQ(clicks, 2);
}
