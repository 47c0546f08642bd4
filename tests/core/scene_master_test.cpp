/*
 * Drives SceneMaster and its LoadingPanel overlay through simulated frames and checks the
 * overlay's switches and alpha, and the list of loaded scenes. The fixture writes the overlay
 * resource and three small scenes before its first Instance call, then keeps raw pointers to the
 * master and the panel. Scenes asked for through the master appear in later frames, so the tests
 * run some frames before they look at the scene list. Overlay timing is tested in fixed steps of
 * 0.02 s.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/loading_panel.h"
#include "core/scene_master.h"
#include "core_test_support.h"
#include "platform/engine/find.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/log/log.h"

using engine::SceneManager;

namespace {
std::vector<std::string> LoadedScenes() {
    std::vector<std::string> out;
    for (int i = 0; i < SceneManager::SceneCount(); ++i)
        out.push_back(SceneManager::GetSceneAt(i)->Name());
    return out;
}

class SceneMasterTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // the shipped overlay, from the build's assets
        std::ifstream in(oldRoot_ + "/Resources/LoadingPanel.json");
        std::stringstream text;
        text << in.rdbuf();
        // A file that failed to open also reads as empty text, so a missing asset stops the test
        // here instead of at the loadingPanel check.
        ASSERT_FALSE(text.str().empty());
        WriteAsset("Resources/LoadingPanel.json", text.str());
        for (const char* s : {"Gameplay", "Main", "Result"})
            WriteAsset(std::string("Scenes/") + s + ".json",
                       std::string(R"({"objects": [{"name": ")") + s + R"("}]})");
        // The assets must be in place by now, because the master has to hold its overlay as soon
        // as Instance returns.
        master = SceneMaster::Instance();
        ASSERT_NE(master, nullptr);
        ASSERT_TRUE(master->loadingPanel);
        panel = master->loadingPanel.Get();
    }
    void TearDown() override {
        // The banner test changes the screen, so later tests get 540 by 960 at 160 dpi back.
        engine::Screen::Set(540, 960, 160.0f);
        CoreTest::TearDown();
    }
    // An empty reference counts as off, so a false result does not prove that the object exists.
    bool On(const engine::Ref<engine::GameObject>& g) const { return g && g->ActiveSelf(); }
    bool RootOn() const { return panel->gameObject()->ActiveSelf(); }
    float Alpha() const { return panel->CanvasGroup->alpha; }
    void Fixed(int steps) { Frames(steps, 0.02); }  // one fixed step per frame

    SceneMaster* master = nullptr;
    LoadingPanel* panel = nullptr;
};
}  // namespace

TEST_F(SceneMasterTest, OverlayStartsOffAndSurvivesSceneLoads) {
    EXPECT_FALSE(RootOn());
    EXPECT_EQ(panel->gameObject()->GetScene(), SceneManager::PersistentScene());
    master->ReloadScene(SceneID::Gameplay);
    Frames(2);
    ASSERT_TRUE(master->loadingPanel);
    master->ShowLoading(1.0f, false);
    EXPECT_EQ(LoadingPanel::Instance(), panel);  // registered by its creation, at the first show
}

TEST_F(SceneMasterTest, ShieldTimesOutButTheOverlayStaysOn) {
    master->ShowLoading(1.5f, true);
    EXPECT_TRUE(RootOn());
    EXPECT_TRUE(On(panel->shieldObject));
    EXPECT_FALSE(On(panel->loadingObject));
    EXPECT_EQ(Alpha(), 1.0f);
    Fixed(70);  // 1.4 s
    EXPECT_TRUE(On(panel->shieldObject));
    // Eighty steps make 1.6 s, past the 1.5 s asked for.
    Fixed(10);
    EXPECT_FALSE(On(panel->shieldObject));
    EXPECT_FALSE(On(panel->loadingObject));
    EXPECT_TRUE(RootOn());
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(SceneMasterTest, HideFadesOutThenSwitchesOffAndStopsTheCountdown) {
    master->ShowLoading(1.0f, false);
    EXPECT_TRUE(On(panel->loadingObject));
    Fixed(10);
    master->HideLoading();
    Fixed(5);  // 0.1 s
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_LT(Alpha(), 1.0f);
    EXPECT_TRUE(RootOn());
    // Eleven steps after the hide, 0.22 s, the fade must be over.
    Fixed(6);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(RootOn());
    // Only 0.42 s of steps have run since a show of 1 s, so an equal value later means the
    // countdown was stopped, not that it ran out.
    float left = master->showLoadingTime;
    Fixed(10);
    EXPECT_EQ(master->showLoadingTime, left);
}

TEST_F(SceneMasterTest, ShowDuringAFadeStopsIt) {
    master->ShowLoading(1.0f, false);
    master->HideLoading();
    Fixed(5);
    master->ShowLoading(2.0f, true);
    EXPECT_EQ(Alpha(), 1.0f);
    // Another 0.4 s is longer than a whole fade takes, so a fade still running would show in the
    // alpha.
    Fixed(20);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(RootOn());
    EXPECT_TRUE(On(panel->shieldObject));
}

TEST_F(SceneMasterTest, ScreensOpenBesideAndCloseByName) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay", engine::LoadSceneMode::Single));
    master->OpenScene(SceneID::Main);
    master->OpenScene(SceneID::Result);
    master->OpenScene(SceneID::Result);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Gameplay"});  // never inside the call
    Frames(2);
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Gameplay", "Main", "Result", "Result"}));
    master->CloseScene(SceneID::Result);  // every copy
    master->CloseScene(SceneID::Shop);    // not loaded: nothing
    Frames(2);
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Gameplay", "Main"}));
}

TEST_F(SceneMasterTest, ReloadAndCloseInEitherOrderLeaveOnlyTheFreshGameplay) {
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "close first" : "reload first");
        ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay", engine::LoadSceneMode::Single));
        ASSERT_TRUE(SceneManager::LoadSceneNow("Main", engine::LoadSceneMode::Additive));
        ASSERT_TRUE(SceneManager::LoadSceneNow("Result", engine::LoadSceneMode::Additive));
        // The reloaded scene has the same name, so the handle is what tells the fresh copy from
        // the old one.
        int old = SceneManager::GetSceneByName("Gameplay")->Handle();
        if (closeFirst) master->CloseScene(SceneID::Result);
        master->ReloadScene(SceneID::Gameplay);
        if (!closeFirst) master->CloseScene(SceneID::Result);
        Frames(3);
        EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Gameplay"});
        ASSERT_NE(SceneManager::GetSceneByName("Gameplay"), nullptr);
        EXPECT_NE(SceneManager::GetSceneByName("Gameplay")->Handle(), old);
        EXPECT_TRUE(master->loadingPanel);
    }
}

TEST_F(SceneMasterTest, BannerShieldHeightFollowsTheScreenWidthInDp) {
    struct Case {
        int width;
        float dpi;
        float pixels;
    };
    // Pixels divided by dpi / 160 give dp: 1080 px at 480 dpi is 360 dp wide and gets a height of
    // 50 dp, or 150 px; 1600 dp gets 90; 720 dp still gets 50.
    for (Case c : {Case{1080, 480.0f, 150.0f}, Case{1600, 160.0f, 90.0f}, Case{720, 160.0f, 50.0f}}) {
        SCOPED_TRACE(c.width);
        engine::Screen::Set(c.width, 1920, c.dpi);
        master->ShowBannerShield();
        engine::RectTransform* shield = panel->bannerShield.Get();
        EXPECT_TRUE(shield->gameObject()->ActiveSelf());
        EXPECT_NEAR(shield->Size().y * shield->Layout().scale, c.pixels, 1e-3f);
    }
}

TEST_F(SceneMasterTest, OverlayOperationsDoNothingOnceItIsGone) {
    engine::Destroy(panel->gameObject());
    Frames(1);
    EXPECT_FALSE(master->loadingPanel);
    master->ShowLoading(1.0f, true);
    master->HideLoading();
    master->ShowBannerShield();
    Frames(20);
    EXPECT_EQ(LoadingPanel::Instance(), nullptr);
}

TEST(SceneIdTest, NamesAreTheSceneAssetNames) {
    EXPECT_EQ(EnumName(SceneID::Main), "Main");
    EXPECT_EQ(EnumName(SceneID::RewardSkin), "RewardSkin");
    EXPECT_EQ(EnumName(SceneID::Shop), "Shop");
    // A value with no enumerator comes back as its number in text.
    EXPECT_EQ(EnumName(static_cast<SceneID>(42)), "42");
}

// Uses CoreTest directly, so the overlay resource is not written. The master must still be
// created, with an empty loadingPanel, and showing or hiding must not crash.
TEST_F(CoreTest, SceneMasterWithoutTheOverlayResourceLogsAndCarriesOn) {
    engine::LogCapture log;
    SceneMaster* m = SceneMaster::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->loadingPanel);
    EXPECT_TRUE(log.Contains("no \"LoadingPanel\" resource"));
    m->ShowLoading(1.0f, false);
    m->HideLoading();
    Frames(2);
}
