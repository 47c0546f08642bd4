/*
 * Builds small pieces of the level screen by hand and checks what they show for a given profile.
 * The bar is filled either by a direct Init or by its own start from the saved level, while the
 * caption and coin texts read the profile when enabled and the coins also follow later changes.
 * Notifications sent through the event manager drive the end-of-level change and the coin preview.
 * Because several components read their fields on being enabled, their objects stay inactive until
 * the fields are wired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "core/event_manager.h"
#include "core/profile.h"
#include "platform/input/input.h"
#include "runner/control_hint.h"
#include "runner/global_coin.h"
#include "runner/level_bar.h"
#include "runner/level_text.h"

namespace {
class LevelHudTest : public CoreTest {
  protected:
    // A bar whose dots have the five children by position, the fourth with the number's text.
    LevelBar* MakeBar(int dots) {
        auto* root = engine::GameObject::Create("Bar");
        auto* group = engine::GameObject::Create("Dots", root);
        for (int i = 0; i < dots; ++i) {
            auto* dot = engine::GameObject::Create("Dot", group);
            for (int c = 0; c < 5; ++c) {
                auto* child = engine::GameObject::Create("Part", dot);
                if (c == 3) child->AddComponent<engine::Text>();
            }
        }
        auto* fillObject = engine::GameObject::Create("Fill", root);
        fill_ = fillObject->AddComponent<engine::Image>();
        auto* bar = root->AddComponent<LevelBar>();
        bar->dotGroup = group;
        bar->fill = fill_;
        group_ = group;
        return bar;
    }
    // Per dot: its number, its status (which of children 0..2 shows) and whether it is special.
    std::string Dot(int i) const {
        engine::GameObject* dot = group_->Child(static_cast<size_t>(i));
        int status = -1;
        for (int c = 0; c < 3; ++c)
            if (dot->Child(static_cast<size_t>(c))->ActiveSelf()) status = c;
        bool special = dot->Child(4)->ActiveSelf() && !dot->Child(3)->ActiveSelf();
        return dot->Child(3)->GetComponent<engine::Text>()->text + ":" + std::to_string(status) +
               (special ? "*" : "");
    }

    engine::GameObject* group_ = nullptr;
    engine::Image* fill_ = nullptr;
};

struct BarCase {
    int dots;
    int level;
    std::vector<std::string> expect;  // number:status, * when special
    float fill;
};

}  // namespace

TEST_F(LevelHudTest, BarShowsTheChapterOfTheLevel) {
    // Levels are grouped into chapters as long as the bar: with five dots, level 7 is the second
    // of 6 to 10. Status 1 is passed, 2 current and 0 ahead. The fill counts the gaps between
    // dots, so level 7 gives 1 / 4 = 0.25 and the last level of a chapter gives 1.
    const BarCase cases[] = {
        {5, 3, {"1:1", "2:1", "3:2", "4:0", "5:0*"}, 0.5f},
        {5, 7, {"6:1", "7:2", "8:0", "9:0", "10:0*"}, 0.25f},
        {5, 5, {"1:1", "2:1", "3:1", "4:1", "5:2*"}, 1.0f},
        {1, 4, {"4:2*"}, 1.0f},  // a chapter of one dot: full, no division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dots " + std::to_string(c.dots) + ", level " + std::to_string(c.level));
        LevelBar* bar = MakeBar(c.dots);
        bar->Init(c.level);
        for (int i = 0; i < c.dots; ++i)
            EXPECT_EQ(Dot(i), c.expect[static_cast<size_t>(i)]) << "dot " << i;
        EXPECT_FLOAT_EQ(fill_->fillAmount, c.fill);
        // The old bar is removed before the next row builds its own.
        engine::Destroy(bar->gameObject());
        Frames(1);
    }
}

TEST_F(LevelHudTest, BarBelowItsFirstLevelIsHiddenButSet) {
    LevelBar* bar = MakeBar(5);
    bar->startAppearLevel = 4;
    // Level 2 is under the threshold of 4, so the bar hides, yet its dots are still filled in.
    bar->Init(2);
    EXPECT_FALSE(bar->gameObject()->ActiveSelf());
    EXPECT_EQ(Dot(1), "2:2");
}

TEST_F(LevelHudTest, BarWithoutDotsLogsAndStops) {
    engine::LogCapture log;
    // The dot group is left unset, which Init must report once and survive.
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<LevelBar>();
    bar->Init(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error: dotGroup is null!"), 1);
}

TEST_F(LevelHudTest, LevelEndTurnsTheCurrentDotIntoPassed) {
    Profile::Instance()->SetLevel(2);
    MakeBar(5);
    // The notification has to come after this frame, because the bar is set up only when it
    // starts.
    Frames(1);  // starts: built for the saved level
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd);
    EXPECT_EQ(Dot(1), "2:2");
    EXPECT_FLOAT_EQ(group_->Child(1)->transform()->localScale.x, 0.9f);
    // 90 frames are 1.5 s, which covers the 1.35 s of delay and animation with a margin.
    Frames(90);  // 1 s delay + 0.35 s
    EXPECT_EQ(Dot(1), "2:1");
    EXPECT_FLOAT_EQ(group_->Child(1)->transform()->localScale.x, 1.1f);
}

TEST_F(LevelHudTest, CaptionAndCoinsFollowTheProfile) {
    Profile::Instance()->SetLevel(12);
    auto* captionObject = engine::GameObject::Create("Caption");
    // Enabling fills in the caption, so the text component has to be assigned while the object is
    // still inactive.
    captionObject->SetActive(false);
    auto* caption = captionObject->AddComponent<LevelText>();
    caption->levelText = captionObject->AddComponent<engine::Text>();
    captionObject->SetActive(true);
    EXPECT_EQ(caption->levelText->text, "Level 12");

    Profile::Instance()->SetCoins(40);
    auto* coinObject = engine::GameObject::Create("Coins");
    coinObject->SetActive(false);
    auto* coins = coinObject->AddComponent<GlobalCoin>();
    coins->coinText = coinObject->AddComponent<engine::Text>();
    coinObject->SetActive(true);
    EXPECT_EQ(coins->coinText->text, "40");
    Profile::Instance()->SetCoins(55);
    EXPECT_EQ(coins->coinText->text, "55");
    // While disabled the counter misses the change to 70; it catches up by reading the profile
    // when enabled again.
    coinObject->SetActive(false);
    Profile::Instance()->SetCoins(70);
    EXPECT_EQ(coins->coinText->text, "55");
    coinObject->SetActive(true);
    EXPECT_EQ(coins->coinText->text, "70");
    // A preview shows the amount sent with the notification, although the profile still holds 70.
    EventManager::Instance()->PostNotification(GameEvent::OnPreviewCoin, nullptr, 125);
    EXPECT_EQ(coins->coinText->text, "125");
}

TEST_F(LevelHudTest, HowToPlayHintShowsOnTheFirstLevelUntilTheFirstTouch) {
    // Without the input system the touch pushed below would not reach the hint.
    rt_->AddSystem(std::make_shared<engine::InputSystem>());
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Profile::Instance()->SetLevel(level);
        auto* hintObject = engine::GameObject::Create("Hint");
        auto* hand = engine::GameObject::Create("Hand", hintObject);
        auto* hint = hintObject->AddComponent<ControlHint>();
        hint->hand = hand;
        // Half a second lets the hint on level 2 hide itself and gives the hand on level 1 time to
        // move off its starting position.
        Frames(30);
        EXPECT_EQ(hintObject->ActiveSelf(), level == 1);
        if (level == 1) {
            EXPECT_NE(hand->transform()->localPosition.x, 0.0f);  // swinging
            engine::Input::Push({engine::InputEvent::PointerDown, {500, 500}});
            Frames(1);
            EXPECT_FALSE(hintObject->ActiveSelf());
        }
    }
}
