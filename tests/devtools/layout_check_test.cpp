// The layout check finds what a player would see wrong, and only that.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devtools/layout_check.h"
#include "platform/engine/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/text.h"
#include "ui/ui_test_support.h"

using namespace engine;

namespace {

// The helpers are public, and MakeRect is made public again, because the case lambdas reach them
// through a LayoutCheckTest reference, where protected access from the derived test class would
// not compile. TearDown resets the insets and the banner, which Screen keeps between tests, even
// when a failed ASSERT leaves the case loop early.
class LayoutCheckTest : public UiTest {
  protected:
    void TearDown() override {
        Screen::SetSafeInsets({});
        Screen::SetBannerHeight(0.0f);
        UiTest::TearDown();
    }

  public:
    using UiTest::MakeRect;
    Text* Label(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 pos,
                glm::vec2 size, float fontSize) {
        Text* t = MakeBox(parent, name, pos, size)->gameObject()->AddComponent<Text>();
        t->text = text;
        t->fontSize = fontSize;
        return t;
    }
    GameObject* ButtonAt(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        GameObject* g = MakeBox(parent, name, pos, size)->gameObject();
        g->AddComponent<Image>();
        g->AddComponent<Button>();
        return g;
    }
    // Anchors from 0 to 1 with no extra size stretch it over the whole parent. The alpha decides
    // the case: at 0.9 what lies beneath counts as hidden, at 0.5 it still counts as visible.
    GameObject* Backdrop(GameObject* parent, float alpha) {
        GameObject* g = MakeRect(parent, "Shade", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
        g->AddComponent<Image>()->color = {0, 0, 0, alpha};
        return g;
    }
};

TEST_F(LayoutCheckTest, FindsWhatDoesNotFitAndNothingElse) {
    // Each case builds one small screen at 540 x 960 (1080 x 1920 units); `expect` is a piece of
    // the one finding it must give, or empty for none.
    const struct {
        const char* name;
        // Siblings made later lie on top, so the cases about covering depend on the order of their
        // calls.
        std::function<void(LayoutCheckTest&, GameObject*)> build;
        const char* expect;
    } cases[] = {
        {"a number that fits",
         [](auto& t, GameObject* c) {
             t.Label(c, "Coins", "1050", {0, 0}, {400, 120}, 80);
         },
         ""},
        {"a number broken over two lines",
         [](auto& t, GameObject* c) {
             // Too narrow for four digits at size 80. The box is 200 high so that the two lines do
             // not add a second finding about height.
             t.Label(c, "Coins", "1050", {0, 0}, {150, 200}, 80);
         },
         "breaks a word"},
        {"a shrinking number fits",
         [](auto& t, GameObject* c) {
             // Wider text than in the case before, in a box just as narrow: autoSize shrinks the
             // font until it fits, and without wrap it cannot escape to a second line.
             Text* l = t.Label(c, "Coins", "9999999", {0, 0}, {150, 120}, 80);
             l->autoSize = true;
             l->wrap = false;
         },
         ""},
        {"two words on two lines in a tall box",
         [](auto& t, GameObject* c) {
             t.Label(c, "Hint", "TRY AGAIN", {0, 0}, {300, 240}, 80);
         },
         ""},
        {"text taller than its box",
         [](auto& t, GameObject* c) {
             // The same text and width as the case before, but 100 units cannot hold the two lines
             // that 240 could.
             t.Label(c, "Hint", "TRY AGAIN", {0, 0}, {300, 100}, 80);
         },
         "needs"},
        {"a button off the bottom",
         [](auto& t, GameObject* c) {
             // Positions count from the canvas centre with y upwards, so the bottom edge is at
             // -960. The button spans -1020 to -900 and hangs out by half.
             t.ButtonAt(c, "Replay", {0, -960}, {300, 120});
         },
         "off screen"},
        {"a button under the banner",
         [](auto& t, GameObject* c) {
             Screen::SetBannerHeight(84.0f);
             // Spans -920 to -800: still on screen, but its lower edge is just 40 units above the
             // bottom, less than the banner's height.
             t.ButtonAt(c, "Replay", {0, -860}, {300, 120});
         },
         "under the banner"},
        {"a button kept above the banner",
         [](auto& t, GameObject* c) {
             Screen::SetBannerHeight(84.0f);
             // Anchored to the bottom edge and 20 units above it, so it would lie under the banner
             // if SafeArea did not lift it.
             GameObject* b =
                 t.MakeRect(c, "Replay", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {300, 120})->gameObject();
             b->AddComponent<Image>();
             b->AddComponent<Button>();
             b->AddComponent<SafeArea>()->aboveBanner = true;
         },
         ""},
        {"a label in the notch",
         [](auto& t, GameObject* c) {
             Screen::SetSafeInsets({0, 0, 40, 0});
             // The label reaches up to 950, within 10 units of the top edge at 960, and so into
             // the inset.
             t.Label(c, "Level", "Level 9", {0, 920}, {400, 60}, 50);
         },
         "outside the safe area"},
        {"a button covered by a later label",
         [](auto& t, GameObject* c) {
             t.ButtonAt(c, "Rate", {0, 0}, {400, 140});
             t.Label(c, "Loading", "Loading...", {0, 40}, {600, 120}, 64);
         },
         "covered by Canvas/Loading"},
        {"a see-through hit area under another button",
         [](auto& t, GameObject* c) {
             // Alpha 0 hides the image but leaves the button's area in the check. Cell spans y
             // -150 to 150 and Unlock -245 to -55, so they share a strip 95 units high. The word
             // template is needed because the type of t is still open in a generic lambda.
             t.ButtonAt(c, "Cell", {0, 0}, {280, 300})->template GetComponent<Image>()->color = {1, 1, 1, 0};
             t.ButtonAt(c, "Unlock", {0, -150}, {500, 190});
         },
         "Canvas/Cell: button covered by Canvas/Unlock"},
        {"a button's own label",
         [](auto& t, GameObject* c) {
             // The label is a child of the button, and what belongs to a button does not count as
             // covering it.
             GameObject* b = t.ButtonAt(c, "Rate", {0, 0}, {400, 140});
             t.Label(b, "Label", "RATE", {0, 0}, {400, 140}, 64);
         },
         ""},
        {"a button under an opaque backdrop",
         [](auto& t, GameObject* c) {
             // The label lies over the button here too, but the backdrop has already taken the
             // button out of play, so nothing is reported.
             t.ButtonAt(c, "Shop", {0, 0}, {200, 200});
             t.Backdrop(c, 0.9f);
             t.Label(c, "Loading", "Loading...", {0, 0}, {600, 120}, 64);
         },
         ""},
        {"a label over a button seen through a thin backdrop",
         [](auto& t, GameObject* c) {
             t.ButtonAt(c, "Rate", {0, 0}, {400, 140});
             t.Backdrop(c, 0.5f);
             t.Label(c, "Loading", "Loading...", {0, 0}, {600, 120}, 64);
         },
         "covered by Canvas/Loading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas();
        c.build(*this, canvas->gameObject());
        std::vector<LayoutFinding> found;
        LayoutCheck::Interface("Test", 540, 960, found);
        std::string all;
        for (const LayoutFinding& f : found)
            all += f.Line() + "\n";
        if (std::string(c.expect).empty())
            EXPECT_TRUE(found.empty()) << all;
        else {
            // Exactly one finding is wanted, so a case must not break a second rule by accident.
            // The ASSERT also guards found[0].
            ASSERT_EQ(found.size(), 1u) << all;
            EXPECT_NE(found[0].Line().find(c.expect), std::string::npos) << all;
        }
        // The cases share one test, so the canvas and the screen settings are cleared here rather
        // than in TearDown; the frame lets the destruction finish before the next canvas is made.
        Destroy(canvas->gameObject());
        Screen::SetSafeInsets({});
        Screen::SetBannerHeight(0.0f);
        Frames(1);
    }
}

TEST_F(LayoutCheckTest, TheTestBannersLineFitsBesideItsButtonOnEveryShape) {
    for (glm::ivec2 s :
         {glm::ivec2(540, 960), glm::ivec2(720, 1560), glm::ivec2(1080, 2400), glm::ivec2(768, 1024)}) {
        // Banner and cards add to the same list, and each finding becomes its own failure, so one
        // run shows them all for a shape.
        std::vector<LayoutFinding> found;
        LayoutCheck::Banner("Banner", s.x, s.y, found);
        for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
            LayoutCheck::AdCard("Card", kind, s.x, s.y, found);
        for (const LayoutFinding& f : found)
            ADD_FAILURE() << f.Line();
    }
}

}  // namespace
