/*
 * Drives the result screen, the reward skin screen and the collect animation on fixed frames, and
 * checks what they leave in the profile, the shop and the loaded scenes. Opening a result already
 * changes the profile: a win raises the level and either outcome adds a sixth to the skin bar, so
 * tests set coins, level and progress before they call OpenResult. Clicks then go through the
 * input and UI systems, and adverts are answered by the fixture, at once or later through a held
 * callback. The animation tests build their own small object tree and need no screens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "core/shop_manager.h"
#include "level/level_outcome.h"
#include "meta/advert.h"
#include "meta/collect_animation.h"
#include "meta/result_scene.h"
#include "meta/reward_skin.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event_system.h"
#include "runner/gem.h"

namespace {
// Has to equal the step that Frames advances, or the waits given in seconds below come out wrong.
constexpr double kDt = 1.0 / 60.0;

// Rounds to the nearest frame, so a quotient that falls just under a whole number does not lose
// one; 0.08 s is 4.8 frames and gives 5.
int FramesFor(double seconds) {
    return static_cast<int>(seconds / kDt + 0.5);
}

// A file that cannot be opened gives an empty string and no error here; the failure shows later,
// when the screen does not load.
std::string ReadBuilt(const std::string& rel) {
    std::ifstream in(std::string(VORPLEX_BINARY_DIR) + "/assets/" + rel);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The real Result and RewardSkin screens over a stand-in gameplay scene, clicked through the
// pointer; the rewarded outcome is scripted.
class ResultScreensTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        WriteAsset("Scenes/Result.json", ReadBuilt("Scenes/Result.json"));
        WriteAsset("Scenes/RewardSkin.json", ReadBuilt("Scenes/RewardSkin.json"));
        // One bare root is enough, since the tests only ask whether this scene is loaded after a
        // result.
        WriteAsset("Scenes/Gameplay.json", R"({"objects": [{"name": "GameplayRoot"}]})");
        WriteAsset("Resources/LoadingPanel.json", ReadBuilt("Resources/LoadingPanel.json"));
        WriteAsset("Resources/ShopData.json",
                   R"({"skinList": ["Default", "Ninja", "Robot", "Pumpkin", "Pirate", "Chef"]})");
        // The size is fixed because Click turns layout rectangles into pointer positions with the
        // screen height.
        engine::Screen::Set(540, 960, 160.0f);
        rt_->AddSystem(std::make_shared<engine::InputSystem>());
        rt_->AddSystem(std::make_shared<engine::UiEventSystem>());
        // Each request is recorded by its placement. A rewarded one is answered inside the call
        // with grant, or kept in pending when holdReward is set, and then grant plays no part.
        Advert::Override(
            [this](std::function<void(bool)> cb, const std::string& placement) {
                rewarded.push_back(placement);
                if (holdReward)
                    pending = std::move(cb);
                else
                    cb(grant);
            },
            [this](const std::string& placement) { interstitials.push_back(placement); });
        // Both statics are inputs of the result screen: 15 gems give the plain reward of 15 and
        // the multiplied one of 75.
        Gem::Earned = 15;
        LevelOutcome::outcome = Outcome::Won;
    }
    void TearDown() override {
        // The overrides capture this fixture, so they are removed before it is destroyed.
        Advert::Override(nullptr, nullptr);
        CoreTest::TearDown();
    }

    static bool Loaded(const std::string& name) {
        return engine::SceneManager::GetSceneByName(name) != nullptr;
    }
    // An empty path returns the scene's first root. Null means that the scene is not loaded or
    // that no root holds the path; inactive objects are found too, as the lose look test needs.
    engine::GameObject* Find(const std::string& scene, const std::string& path) {
        engine::Scene* s = engine::SceneManager::GetSceneByName(scene);
        if (!s) return nullptr;
        for (engine::GameObject* root : s->Roots())
            if (engine::GameObject* g = path.empty() ? root : root->Find(path)) return g;
        return nullptr;
    }
    // Opens the result screen and lets it come up: the plain collect has popped in, the bar is full.
    ResultScene* OpenResult() {
        // The load finishes in later frames, so the root can be looked up only after the wait; a
        // null return means the scene did not come up.
        engine::SceneManager::LoadSceneAsync("Result", engine::LoadSceneMode::Additive);
        Frames(FramesFor(2.5));
        engine::GameObject* root = Find("Result", "");
        return root ? root->GetComponent<ResultScene>() : nullptr;
    }
    // Down in one frame, up in the next, on the middle of the button.
    void Click(const std::string& scene, const std::string& path) {
        engine::GameObject* g = Find(scene, path);
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(g) << path;
        engine::UiRect r = g->GetComponent<engine::RectTransform>()->ScreenRect();
        // The rectangle's y runs opposite to the pointer's: on the 960 high screen a centre at y
        // 200 is pressed at 760.
        glm::vec2 p{r.Center().x, static_cast<float>(engine::Screen::Height()) - r.Center().y};
        engine::Input::Push({engine::InputEvent::PointerDown, p});
        Frames(1);
        engine::Input::Push({engine::InputEvent::PointerUp, p});
        Frames(1);
    }
    // The placeholder makes a missing object fail the comparison with a readable value and not
    // crash on null.
    std::string TextAt(const std::string& scene, const std::string& path) {
        engine::GameObject* g = Find(scene, path);
        return g ? g->GetComponent<engine::Text>()->text : "<none>";
    }
    Profile& P() { return *Profile::Instance(); }

    bool grant = true;
    bool holdReward = false;
    // Holds the latest unanswered request; another request would overwrite it.
    std::function<void(bool)> pending;
    std::vector<std::string> rewarded, interstitials;
};

struct ActionCase {
    const char* name;
    const char* button;
    bool grant;
    int coins;         // after the action, from 100
    int level;         // from 4, after a won level
    bool leaves;       // the screen goes
    int interstitial;  // interstitials asked for
};

}  // namespace

TEST_F(ResultScreensTest, EveryActionThroughItsButton) {
    // With 15 gems earned, 100 coins become 115 plainly and 175 multiplied by five. The win itself
    // takes level 4 to 5, and a granted skip adds one more for 6 but pays no coins. Only the two
    // actions without a rewarded advert ask for an interstitial.
    const ActionCase cases[] = {
        {"plain collect", "GemButton", true, 115, 5, true, 1},
        {"x5 granted", "XGemButton", true, 175, 5, true, 0},
        {"x5 refused", "XGemButton", false, 100, 5, false, 0},
        {"skip granted", "SkipLevelButton", true, 100, 6, true, 0},
        {"skip refused", "SkipLevelButton", false, 100, 5, false, 0},
        {"replay", "ReplayButton", true, 115, 5, true, 1},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        P().SetCoins(100);
        P().SetLevel(4);
        // Each opened result adds a sixth to the bar, so without this reset the sixth case would
        // fill it and bring up the reward skin screen.
        P().SetSkinProgress(0.0f);
        grant = c.grant;
        interstitials.clear();
        ResultScene* screen = OpenResult();
        ASSERT_TRUE(screen);
        EXPECT_EQ(P().Level(), 5);  // a won result moves the counter on at once
        EXPECT_EQ(TextAt("Result", "Panel/GemText"), "15");
        EXPECT_EQ(TextAt("Result", "XGemButton/XGemText"), "75");
        EXPECT_EQ(TextAt("Result", "CoinCounter/CoinText"), "100");
        Click("Result", c.button);
        Frames(FramesFor(0.3));
        if (std::string(c.button) != "ReplayButton") {
            EXPECT_EQ(P().Coins(), 100) << "nothing credited before the icons land or the half second passes";
        }
        // Long enough for the slowest path, where the coins are credited only after the icons have
        // flown to the counter.
        Frames(FramesFor(3.0));
        EXPECT_EQ(P().Coins(), c.coins);
        EXPECT_EQ(P().Level(), c.level);
        EXPECT_EQ(Loaded("Result"), !c.leaves);
        EXPECT_EQ(static_cast<int>(interstitials.size()), c.interstitial);
        // The interstitials were counted above, before this second click, which asks for one of
        // its own.
        if (!c.leaves) {
            // A refused advert leaves every action usable: the plain collect still works.
            EXPECT_FALSE(screen->Locked());
            Click("Result", "GemButton");
            Frames(FramesFor(1.0));
            EXPECT_EQ(P().Coins(), 115);
            EXPECT_FALSE(Loaded("Result"));
        }
        EXPECT_TRUE(Loaded("Gameplay"));
        EXPECT_FALSE(Loaded("RewardSkin"));
    }
    // The list is not cleared between cases: the two multiplied and the two skip cases ask once
    // each, the plain collect and the replay not at all.
    EXPECT_EQ(rewarded, std::vector<std::string>(4, ""));
}

TEST_F(ResultScreensTest, ALostLevelShowsTheLoseLookAndKeepsTheLevel) {
    LevelOutcome::outcome = Outcome::Lost;
    Gem::Earned = 0;
    P().SetLevel(3);
    ASSERT_TRUE(OpenResult());
    EXPECT_FALSE(Find("Result", "WinGroup")->ActiveSelf());
    EXPECT_TRUE(Find("Result", "LoseGroup")->ActiveSelf());
    EXPECT_EQ(P().Level(), 3);
    // A loss fills the bar by a sixth just as a win does; only the level counter depends on the
    // outcome.
    EXPECT_FLOAT_EQ(P().SkinProgress(), 1.0f / 6.0f);
}

// The plain collect credits half a second after its press: neither a replay nor a second press
// in those frames may credit again, and none of the other actions runs.
TEST_F(ResultScreensTest, TheFirstActionLocksAllFourAndCreditsOnce) {
    const char* seconds[] = {"ReplayButton", "GemButton", "XGemButton", "SkipLevelButton"};
    for (const char* second : seconds) {
        SCOPED_TRACE(second);
        P().SetCoins(0);
        P().SetLevel(1);
        P().SetSkinProgress(0.0f);
        rewarded.clear();
        ResultScene* screen = OpenResult();
        ASSERT_TRUE(screen);
        Click("Result", "GemButton");
        EXPECT_TRUE(screen->Locked());
        // Direct calls pass by the buttons' interactable flag, so the screen's own lock has to
        // turn them away.
        screen->OnReplayClicked();  // what a tap in the same frames would do
        screen->OnCloseClicked();
        screen->OnXGemClicked();
        screen->OnSkipLevelClicked();
        Click("Result", second);
        Frames(FramesFor(1.0));
        // A second plain credit would give 30 and a multiplied one would add 75. Level 2 comes
        // from the win alone; a skip that got through would make it 3.
        EXPECT_EQ(P().Coins(), 15);
        EXPECT_EQ(P().Level(), 2);
        EXPECT_TRUE(rewarded.empty());
        EXPECT_FALSE(Loaded("Result"));
    }
}

TEST_F(ResultScreensTest, APendingAdvertHoldsTheOtherActions) {
    holdReward = true;
    P().SetCoins(0);
    ResultScene* screen = OpenResult();
    ASSERT_TRUE(screen);
    Click("Result", "XGemButton");
    Click("Result", "GemButton");
    Click("Result", "ReplayButton");
    // Twice the half second that a plain collect takes to credit, so a tap that had slipped
    // through would show in the coins.
    Frames(FramesFor(1.0));
    EXPECT_EQ(P().Coins(), 0);
    ASSERT_TRUE(pending);
    pending(true);
    Frames(FramesFor(3.0));
    // Just the multiplied reward: 90 would mean that the plain tap was kept and paid as well.
    EXPECT_EQ(P().Coins(), 75);
    EXPECT_FALSE(Loaded("Result"));
}

// A rewarded action locks the buttons only once granted; while its advert is on its way taps start
// nothing; a refused or never answered one leaves the screen usable, and a late grant credits once.
TEST_F(ResultScreensTest, RewardedActionsLockOnlyOnAGrant) {
    enum class Answer { Granted, Refused, Never, GrantedAfterTaps };
    const struct {
        const char* name;
        Answer answer;
        int coins;  // from 100, at the end
    } cases[] = {{"granted", Answer::Granted, 175},
                 {"refused", Answer::Refused, 115},
                 {"never answered", Answer::Never, 115},
                 {"taps while pending", Answer::GrantedAfterTaps, 175}};
    holdReward = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P().SetCoins(100);
        P().SetSkinProgress(0.0f);
        rewarded.clear();
        interstitials.clear();
        pending = nullptr;
        ResultScene* screen = OpenResult();
        ASSERT_TRUE(screen);
        // Looks up all four buttons without a null check, so call it only while the Result scene
        // is loaded.
        auto usable = [&] {
            for (const char* b : {"GemButton", "XGemButton", "ReplayButton", "SkipLevelButton"})
                if (!Find("Result", b)->GetComponent<engine::Button>()->interactable) return false;
            return true;
        };
        Click("Result", "XGemButton");
        EXPECT_TRUE(usable()) << "asking locks nothing";
        ASSERT_TRUE(pending);
        // Taking the callback out of pending lets the test answer it late, whatever is asked for
        // in between.
        auto answer = std::exchange(pending, nullptr);
        switch (c.answer) {
            case Answer::Granted:
                answer(true);
                EXPECT_TRUE(screen->Locked());
                EXPECT_FALSE(usable());
                break;
            case Answer::Refused:
                answer(false);
                EXPECT_TRUE(usable());
                Click("Result", "GemButton");
                break;
            case Answer::Never:
                // Past the wait the unanswered request stops holding the taps, so the plain
                // collect can start.
                Frames(FramesFor(Advert::Pending::WAIT_SECONDS + 0.5));
                EXPECT_TRUE(usable());
                Click("Result", "GemButton");
                // Still inside the half second before the plain credit, so the grant meets a
                // locked screen that has not closed. The total must stay at 115, not reach 190.
                Frames(FramesFor(0.1));
                answer(true);  // late: the plain collect already holds the screen
                break;
            case Answer::GrantedAfterTaps:
                for (const char* b : {"SkipLevelButton", "XGemButton", "GemButton", "ReplayButton"})
                    Click("Result", b);
                EXPECT_EQ(rewarded.size(), 1u) << "no second advert asked for";
                EXPECT_TRUE(interstitials.empty());
                EXPECT_TRUE(Loaded("Result"));
                answer(true);
                break;
        }
        Frames(FramesFor(3.0));
        EXPECT_EQ(P().Coins(), c.coins);
        EXPECT_FALSE(Loaded("Result"));
    }
}

TEST_F(ResultScreensTest, TheRewardSkinClaimHoldsOnlyWhileItsAdvertIsOnItsWay) {
    holdReward = true;
    for (bool lateGrant : {false, true}) {
        SCOPED_TRACE(lateGrant ? "never answered, then granted late" : "skip tapped while pending");
        pending = nullptr;
        // The first round claims a skin and empties the bar, so it is filled again for the second.
        P().SetSkinProgress(1.0f);
        engine::SceneManager::LoadSceneAsync("RewardSkin", engine::LoadSceneMode::Additive);
        Frames(3);
        ASSERT_TRUE(Find("RewardSkin", ""));
        // Read now because the name is needed after the screen and its component are gone.
        const std::string offered = Find("RewardSkin", "")->GetComponent<RewardSkin>()->skinInProgress;
        Click("RewardSkin", "ClaimButton");
        ASSERT_TRUE(pending);
        EXPECT_TRUE(Find("RewardSkin", "SkipButton")->GetComponent<engine::Button>()->interactable);
        Click("RewardSkin", "SkipButton");
        Click("RewardSkin", "ClaimButton");
        EXPECT_TRUE(Loaded("RewardSkin")) << "taps start nothing while the advert is on its way";
        EXPECT_EQ(rewarded.size(), 1u);
        if (lateGrant) {
            // Once the wait is over, skip closes the screen. The callback outlives it and must
            // then run without unlocking anything.
            Frames(FramesFor(Advert::Pending::WAIT_SECONDS + 0.5));
            Click("RewardSkin", "SkipButton");
            Frames(FramesFor(0.5));
            EXPECT_FALSE(Loaded("RewardSkin"));
            pending(true);
            EXPECT_FALSE(ShopManager::Instance()->Owned(offered)) << "the screen had gone";
        } else {
            pending(true);
            Frames(FramesFor(0.5));
            EXPECT_TRUE(ShopManager::Instance()->Owned(offered));
        }
        EXPECT_FALSE(Loaded("RewardSkin"));
        rewarded.clear();
    }
}

TEST_F(ResultScreensTest, TheSkinCycleOverSixResults) {
    // Sixths rounded to whole percents, 16.7 to 17 and 66.7 to 67; the full bar shows words in
    // place of 100%.
    const char* percents[] = {"17%", "33%", "50%", "67%", "83%", "NEW SKIN"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("cycle " + std::to_string(round));
        const std::string offered = ShopManager::Instance()->SkinInProgress(P().UnlockSkinIndex());
        // Index 0 names the owned default skin, so both it and index 1 fall to the first locked one.
        EXPECT_EQ(offered, "Ninja");
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE("result " + std::to_string(i + 1));
            ASSERT_TRUE(OpenResult());
            EXPECT_EQ(TextAt("Result", "Panel/PercentText"), percents[i]);
            EXPECT_FLOAT_EQ(
                Find("Result", "Panel/SkinBack/SkinFill")->GetComponent<engine::Image>()->fillAmount,
                i == 5 ? 1.0f : P().SkinProgress());
            Click("Result", "GemButton");
            Frames(FramesFor(1.0));
            EXPECT_FALSE(Loaded("Result"));
            // Collecting leads to the reward skin screen only from the sixth result, when the bar
            // is full.
            EXPECT_EQ(Loaded("RewardSkin"), i == 5);
        }
        EXPECT_FLOAT_EQ(P().SkinProgress(), 1.0f);
        ASSERT_TRUE(Find("RewardSkin", ""));
        EXPECT_EQ(Find("RewardSkin", "")->GetComponent<RewardSkin>()->skinInProgress, offered);
        Click("RewardSkin", "SkipButton");
        Frames(FramesFor(0.5));
        EXPECT_FALSE(Loaded("RewardSkin"));
        // Skipping leaves the skin locked but uses up the full bar and moves the index on, from 0
        // to 1 and then to 2.
        EXPECT_FALSE(ShopManager::Instance()->Owned(offered));
        EXPECT_FLOAT_EQ(P().SkinProgress(), 0.0f);
        EXPECT_EQ(P().UnlockSkinIndex(), round + 1);
    }
}

TEST_F(ResultScreensTest, AFullBarWithEverySkinOwnedSaysComingSoonAndGoesBack) {
    // Default is owned from the start, so these five leave the list with nothing to offer.
    for (const char* s : {"Ninja", "Robot", "Pumpkin", "Pirate", "Chef"})
        ShopManager::Instance()->Unlock(s, false);
    P().SetSkinProgress(1.0f);
    ASSERT_TRUE(OpenResult());
    EXPECT_EQ(TextAt("Result", "Panel/PercentText"), "COMING SOON");
    Click("Result", "GemButton");
    Frames(FramesFor(1.0));
    EXPECT_FALSE(Loaded("RewardSkin"));
    EXPECT_TRUE(Loaded("Gameplay"));
}

TEST_F(ResultScreensTest, ReplayWithAFullBarGoesBackToTheLevel) {
    P().SetSkinProgress(1.0f);
    ASSERT_TRUE(OpenResult());
    Click("Result", "ReplayButton");
    Frames(FramesFor(1.0));
    EXPECT_FALSE(Loaded("RewardSkin"));
    // Replay passes by the reward skin screen that a plain collect would open here, and the full
    // bar is kept, not spent.
    EXPECT_FLOAT_EQ(P().SkinProgress(), 1.0f);
}

TEST_F(ResultScreensTest, ClaimingTheOfferedSkin) {
    // The refusal comes first because it leaves the screen open, and the granted round then claims
    // on that same screen.
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        grant = granted;
        P().SetSkinProgress(1.0f);
        if (!Loaded("RewardSkin"))
            engine::SceneManager::LoadSceneAsync("RewardSkin", engine::LoadSceneMode::Additive);
        Frames(3);
        Click("RewardSkin", "ClaimButton");
        Frames(FramesFor(0.5));
        ShopManager& shop = *ShopManager::Instance();
        EXPECT_EQ(shop.Owned("Ninja"), granted);
        // A granted claim also puts the skin on, empties the bar and moves the index on; a refusal
        // changes none of these.
        EXPECT_EQ(shop.CurrentSkin(), granted ? "Ninja" : "Default");
        EXPECT_FALSE(shop.IsNew("Ninja"));
        EXPECT_EQ(Loaded("RewardSkin"), !granted);
        EXPECT_FLOAT_EQ(P().SkinProgress(), granted ? 0.0f : 1.0f);
        EXPECT_EQ(P().UnlockSkinIndex(), granted ? 1 : 0);
    }
    // Index 1 names Ninja, which is now owned, so the offer falls to the next locked skin.
    EXPECT_EQ(ShopManager::Instance()->SkinInProgress(P().UnlockSkinIndex()), "Robot");
}

// [SECTION] collect animation
namespace {
class CollectAnimationTest : public CoreTest {
  protected:
    // The burst object is off while its component is added and set up, so amount and target are
    // known when it is switched on and builds its icons. The caller can check the icon count
    // without running a frame.
    CollectAnimation* Make(int amount, float targetX) {
        auto* root = engine::GameObject::Create("Root");
        auto* target = engine::GameObject::Create("Target", root);
        target->transform()->localPosition = {targetX, 0, 0};
        auto* from = engine::GameObject::Create("Burst", root);
        from->SetActive(false);
        engine::GameObject::Create("Icon", from);
        auto* a = from->AddComponent<CollectAnimation>();
        a->amount = amount;
        a->target = target;
        from->SetActive(true);
        return a;
    }
};
}  // namespace

TEST_F(CollectAnimationTest, ProgressPerIconAndCompletion) {
    struct Case {
        int amount;
        std::vector<float> steps;
    };
    // Icon i of n reports i / (n - 1), so the first gives 0 and the last 1. A single icon would
    // divide by zero and reports 1, and no icons give no steps but still complete once.
    const Case cases[] = {
        {0, {}},
        {1, {1.0f}},
        {2, {0.0f, 1.0f}},
        {10, {0.0f, 1 / 9.0f, 2 / 9.0f, 3 / 9.0f, 4 / 9.0f, 5 / 9.0f, 6 / 9.0f, 7 / 9.0f, 8 / 9.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        CollectAnimation* a = Make(c.amount, 100.0f);  // 1 unit at speed 10: a 0.1 s flight
        ASSERT_EQ(static_cast<int>(a->icons.size()), c.amount);
        std::vector<float> steps, events;
        int completes = 0, completeEvents = 0;
        a->stepEvent.AddListener([&](float p) { events.push_back(p); });
        a->completeEvent.AddListener([&] { ++completeEvents; });
        a->Collect([&] { ++completes; }, [&](float p) { steps.push_back(p); }, 10.0f);
        // Half way through the 0.6 s burst, before any icon has taken off.
        Frames(FramesFor(0.3));
        for (const auto& icon : a->icons)
            EXPECT_TRUE(icon->ActiveSelf());
        // Ten icons leave 0.08 s apart, so the last lands at 0.6 + 9 x 0.08 + 0.1 = 1.42 s, well
        // inside the 2.3 s run in all.
        Frames(FramesFor(2.0));
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i], c.steps[i], 1e-6f) << i;
        EXPECT_EQ(events, steps);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(completeEvents, 1);
        for (const auto& icon : a->icons)
            EXPECT_FALSE(icon->ActiveSelf()) << "every icon hides as it lands";
        // Removing the root takes the target and the icons with it; the animation pointer must not
        // be used after this.
        engine::Destroy(a->gameObject()->Parent());
        Frames(1);
    }
}

TEST_F(CollectAnimationTest, FlightTimeFollowsDistanceAndSpeed) {
    // 1000 canvas units are 10 units: at speed 10 the flight lasts 1 s after the 0.6 s burst.
    CollectAnimation* a = Make(2, 1000.0f);
    std::vector<float> steps;
    // The completion callback may be null; the steps are still reported.
    a->Collect(
        nullptr, [&](float p) { steps.push_back(p); }, 10.0f);
    // Icons land at 1.6 s and 1.68 s (they take off 0.08 s apart).
    Frames(FramesFor(1.55));
    EXPECT_TRUE(steps.empty());
    // Five more frames reach about 1.63 s, between the two landings, so exactly one step has been
    // reported.
    Frames(FramesFor(0.08));
    EXPECT_EQ(steps.size(), 1u);
    Frames(FramesFor(0.1));
    EXPECT_EQ(steps.size(), 2u);
}
