/*
 * Plays presses, moves and releases into the UI event system and checks which object takes each
 * click. The fixture puts a button with an image inside a full-screen panel that carries a
 * CanvasGroup, and a listener on the button counts clicks. Tests switch flags, lay covers or other
 * canvases on top, tap again and compare the count, which keeps adding up within a test unless it
 * is zeroed. Frames must run after the input and before the results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "ui_test_support.h"

using namespace engine;

namespace {
// Any behaviour can take clicks by implementing the interface.
class ClickCounter : public Behaviour, public IPointerClickHandler {
  public:
    int clicks = 0;
    glm::vec2 last{0.0f};
    void OnPointerClick(const PointerEventData& e) override {
        ++clicks;
        last = e.position;
    }
};

// The group sits on the panel and the button on a child, so a group setting reaches the button
// through its parent.
class UiEventsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        RectTransform* panel = MakeRect(canvas->gameObject(), "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        group = panel->gameObject()->AddComponent<CanvasGroup>();
        RectTransform* r = MakeBox(panel->gameObject(), "Play", {0, -300}, {500, 160});
        image = r->gameObject()->AddComponent<Image>();
        button = r->gameObject()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        rect = r;
        Frames(1);
    }
    // A full-screen image above everything on the given canvas.
    Image* Cover(Canvas* on) {
        // Anchors from corner to corner with zero position and size delta give the parent's whole
        // rect. Added after the panel, the cover comes later in the hierarchy and so lies above
        // it.
        RectTransform* r = MakeRect(on->gameObject(), "Cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        return r->gameObject()->AddComponent<Image>();
    }

    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};
}  // namespace

// At file level, so the hook's lambda can reach it without a capture. It outlives the test, hence
// the reset before each case.
static int anyClicks = 0;

TEST_F(UiEventsTest, ClickNeedsPressAndReleaseOverAnInteractableButton) {
    // The button is 500 x 160 units around (0, -300), which on a 540 x 960 screen is x 145 to 395
    // and y 590 to 670 in pixels; (10, 10) is well outside.
    const glm::vec2 on = PointerAt(rect), off{10.0f, 10.0f};
    const struct {
        const char* name;
        bool interactable, groupInteractable;
        glm::vec2 down, up;
        int clicks;
    } cases[] = {
        {"tap", true, true, on, on, 1},
        {"button off", false, true, on, on, 0},
        {"group off", true, false, on, on, 0},
        {"slid off before release", true, true, on, off, 0},
        {"slid on before release", true, true, off, on, 0},
    };
    // The game's one hook for every click (the tap sound) hears exactly the clicks taken.
    engine::Button::onAnyClick = [] { ++anyClicks; };
    for (const auto& c : cases) {
        clicks = 0;
        anyClicks = 0;
        button->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(anyClicks, c.clicks) << c.name;
    }
    // The hook is static and would go on counting in later tests.
    engine::Button::onAnyClick = nullptr;
}

TEST_F(UiEventsTest, TapWithinOneFrameClicks) {
    // Both events arrive before the frame runs, so looking just at the pointer's final state would
    // miss the press.
    Press(PointerAt(rect));
    Release(PointerAt(rect));
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, TintFollowsState) {
    EXPECT_EQ(image->Tint(), button->normalColor);
    Press(PointerAt(rect));
    Frames(1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->pressedColor);
    Release(PointerAt(rect));
    Frames(1);
    EXPECT_EQ(image->Tint(), button->normalColor);
    // The button's own flag stays true here; the disabled colour comes from the group alone.
    group->interactable = false;
    Frames(1);
    EXPECT_EQ(image->Tint(), button->disabledColor);
    EXPECT_EQ(image->color, glm::vec4(1.0f));  // the tint multiplies, the colour stays
}

TEST_F(UiEventsTest, CoversBlockUnlessTheirGroupLetsThePointerThrough) {
    Image* cover = Cover(canvas);
    auto* coverGroup = cover->gameObject()->AddComponent<CanvasGroup>();
    Frames(1);
    Move(PointerAt(rect));
    Frames(1);
    EXPECT_TRUE(UiEventSystem::PointerOverUi());
    EXPECT_EQ(events_->CurrentRaycast(), cover->gameObject());
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 0);

    coverGroup->blocksRaycasts = false;
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 1);

    // The reverse of the case above: the group blocks again, but the image itself opts out.
    cover->raycastTarget = false;
    coverGroup->blocksRaycasts = true;
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventsTest, HigherSortOrderCanvasTakesThePointerFirst) {
    Canvas* top = MakeCanvas("Screen", 1);
    Cover(top);
    Frames(1);
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 0);
    top->sortOrder = -1;  // now below the game's interface
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 1);
    // With order 5 this canvas would be on top again, so the second click shows that an inactive
    // canvas is left out.
    top->gameObject()->SetActive(false);
    top->sortOrder = 5;
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventsTest, ClickHandlerOnAParentTakesClicksOnItsChildren) {
    auto* counter = rect->gameObject()->Parent()->AddComponent<ClickCounter>();
    RectTransform* tile = MakeBox(rect->gameObject()->Parent(), "Tile", {0, 300}, {200, 200});
    // The tile has a graphic to hit but no click handler, so the click climbs to the panel's
    // counter.
    tile->gameObject()->AddComponent<Image>();
    Frames(1);
    Tap(PointerAt(tile), PointerAt(tile));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(counter->last, PointerAt(tile));
    Tap(PointerAt(rect), PointerAt(rect));  // the button is nearer: it takes its own clicks
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, EmptyScreenIsNotUi) {
    // The panel covers this point too, but it has no graphic and so catches nothing.
    Move({5.0f, 900.0f});
    Frames(1);
    EXPECT_FALSE(UiEventSystem::PointerOverUi());
    Press({5.0f, 900.0f});
    Frames(1);
    EXPECT_FALSE(events_->PressStartedOverUi());
    Release({5.0f, 900.0f});
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEventsTest, ListenersCanBeClearedAndDestroyedButtonsAreSafe) {
    button->onClick.AddListener([this] { button->onClick.RemoveAllListeners(); });
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 1);  // both listeners ran, the second cleared the list
    Tap(PointerAt(rect), PointerAt(rect));
    EXPECT_EQ(clicks, 1);

    button->onClick.AddListener([this] { ++clicks; });
    // Taken before the Destroy below, after which rect must not be used.
    glm::vec2 at = PointerAt(rect);
    Press(at);
    Frames(1);
    Destroy(rect->gameObject());
    Frames(1);
    Release(at);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}
