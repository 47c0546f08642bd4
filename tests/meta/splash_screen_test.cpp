#include <gtest/gtest.h>

#include "meta/meta_ui_test_support.h"
#include "meta/splash_screen.h"
#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/ui/image.h"

TEST_F(MetaUiTest, SplashFillsInTwoSecondsAndHandsOverAMomentLater) {
    WriteAsset("Scenes/SplashT.json", R"({"objects":[{"name":"Splash","components":[{"type":"Canvas"},
        {"type":"SplashScreen","splashFillImage":"Panel/Bar","loadingPanel":"Panel"}],
      "children":[{"name":"Panel","children":[{"name":"Bar","components":[{"type":"RectTransform"},
        {"type":"Image","fillMethod":1,"fillAmount":0.7}]}]}]}]})");
    // It moves itself to the objects that survive screen loads.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("SplashT", engine::LoadSceneMode::Additive));
    SplashScreen* splash = engine::FindObjectOfType<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    auto* bar = splash->gameObject()->Find("Panel/Bar")->GetComponent<engine::Image>();
    engine::GameObject* panel = splash->gameObject()->Find("Panel");
    Frames(1);
    EXPECT_LT(bar->fillAmount, 0.05f);  // starts empty whatever the asset says

    Frames(60);  // one second at the default rate: half full
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.03f);
    Frames(62);
    EXPECT_GE(bar->fillAmount, 1.0f);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(splash->loaded);

    Frames(60);  // one of the 1.2 s
    EXPECT_TRUE(panel->ActiveSelf());
    Frames(15);
    EXPECT_TRUE(splash->loaded);
    EXPECT_FALSE(panel->ActiveSelf());
    // Later runs and frames keep it hidden.
    panel->SetActive(true);
    Frames(2);
    EXPECT_FALSE(panel->ActiveSelf());
}
