/*
 * Runs the rate dialog of the built Main scene against an in-memory preference store. Open sets
 * the level before it loads the scene, because the dialog decides on its own start whether to
 * show, and gives it one frame to do so. The tests then click stars and buttons through the
 * pointer and read the outcome from the stored key, the toast queue and the log. Cases that share
 * a test unload the scene and run a frame before the next load.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/profile.h"
#include "meta/meta_ui_test_support.h"
#include "meta/rate.h"
#include "platform/android/toast_queue.h"
#include "platform/engine/application.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/log/log.h"

using engine::GameObject;

namespace {
class RateTest : public MetaUiTest {
  protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        engine::ToastQueue::Clear();
        engine::Assets::SetRoot(std::string(VORPLEX_BINARY_DIR) + "/assets");
    }
    // The toast queue is static and outlives the fixture, so it is emptied on both sides of a
    // test.
    void TearDown() override {
        engine::ToastQueue::Clear();
        MetaUiTest::TearDown();
    }
    // The Main screen's dialog at this level, after its first frame.
    Rate* Open(int level) {
        Profile::Instance()->SetLevel(level);
        Rate* rate = Load<Rate>("Main");
        Frames(1);
        return rate;
    }
    // Reads the Content child and not the root: closing the dialog turns Content off, while rating
    // turns off the root itself.
    bool Shown(Rate* rate) { return rate->gameObject()->Find("Content")->ActiveSelf(); }
};
}  // namespace

TEST_F(RateTest, ShownOnlyOnLevelEightUntilRated) {
    const struct {
        int level, stored;  // stored: RATE_SHOWED_KEY, or -1 for absent
        // A stored 0 counts as not rated, the same as no key; level 9 shows nothing even when the
        // player never rated.
        bool shown;
    } cases[] = {{7, -1, false}, {8, -1, true}, {8, 0, true}, {8, 1, false}, {9, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " stored " + std::to_string(c.stored));
        if (c.stored >= 0) store_->SetInt(Rate::RATE_SHOWED_KEY, c.stored);
        Rate* rate = Open(c.level);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(Shown(rate), c.shown);
        engine::SceneManager::UnloadSceneAsync("Main");
        Frames(1);
        store_->DeleteAll();
    }
}

TEST_F(RateTest, FewerThanFourStarsAreThankedMoreOpenTheStore) {
    EXPECT_EQ(Rate::StoreAddress(), std::string("https://play.google.com/store/apps/details?id=") +
                                        engine::Application::IDENTIFIER);
    // star: index tapped, -1 for none.
    const struct {
        // Index 2 is the third star and still only thanks; index 3, the fourth, is the first to
        // open the store.
        int star;
        bool store;
    } cases[] = {{-1, false}, {0, false}, {2, false}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("star " + std::to_string(c.star));
        engine::ToastQueue::Clear();
        store_->DeleteAll();
        Rate* rate = Open(Rate::RATE_LEVEL);
        ASSERT_NE(rate, nullptr);
        GameObject* root = rate->gameObject();
        GameObject* stars = root->Find("Content/Panel/Stars");
        if (c.star >= 0) {
            // A tap lights its own star and those before it: index 2 turns on the first child of
            // stars 0, 1 and 2.
            Click(stars->Child(static_cast<size_t>(c.star)));
            for (size_t i = 0; i < stars->ChildCount(); ++i)
                EXPECT_EQ(stars->Child(i)->Child(0)->ActiveSelf(), static_cast<int>(i) <= c.star) << i;
        }
        engine::LogCapture log;
        Click(root->Find("Content/Panel/RateButton"));
        EXPECT_FALSE(root->ActiveSelf());
        // Rating is remembered even with no star chosen, so the dialog does not come back.
        EXPECT_EQ(store_->GetInt(Rate::RATE_SHOWED_KEY, -1), 1);
        auto toast = engine::ToastQueue::Current();
        EXPECT_EQ(toast.has_value(), !c.store);
        if (toast) {
            EXPECT_EQ(toast->text, "Thank for rating!");
        }
        // the game's own page, through the platform, which opens nothing in a run without a viewer
        EXPECT_EQ(log.Count(engine::LogLevel::Info,
                            "Application: open " + Rate::StoreAddress() + " (not opened in this run)"),
                  c.store ? 1 : 0);
        engine::SceneManager::UnloadSceneAsync("Main");
        Frames(1);
    }
}

TEST_F(RateTest, TheCloseButtonPutsThePromptAwayUntilTheLevelsScreenStartsAgain) {
    Rate* rate = Open(Rate::RATE_LEVEL);
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(Shown(rate));
    Click(rate->gameObject()->Find("Content/Panel/Stars")->Child(1));
    Click(rate->gameObject()->Find("Content/Panel/Close"));
    EXPECT_FALSE(Shown(rate));
    EXPECT_EQ(store_->GetInt(Rate::RATE_SHOWED_KEY, -1), -1);  // nothing kept: not rated
    EXPECT_FALSE(engine::ToastQueue::Current().has_value());
    engine::SceneManager::UnloadSceneAsync("Main");
    Frames(1);
    EXPECT_TRUE(Shown(Open(Rate::RATE_LEVEL)));
}
