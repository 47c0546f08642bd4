/*
 * Checks which body a PlayerLoader ends up with for the equipped skin, and that its run and jump
 * calls reach that body's animator as triggers. The fixture writes its own shop list, skin and
 * level files. The skin must be equipped before the level is instantiated, because the loader has
 * made its choice by the time Instantiate returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/core_test_support.h"
#include "core/shop_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/prefab.h"
#include "platform/log/log.h"
#include "runner/player.h"
#include "runner/player_loader.h"

namespace {
// A body: a Player with an animator that knows the three moments.
std::string Body(const std::string& name) {
    // Transitions from "*" leave any state, so a jump can follow a run without passing through
    // idle.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Player", "animator": "."},
        {"type": "Animator", "controller": {"entry": "idle", "states": [{"name": "idle"}, {"name": "run"}, {"name": "jump"}],
         "transitions": [{"from": "*", "to": "run", "trigger": "run"}, {"from": "*", "to": "idle", "trigger": "idle"},
                         {"from": "*", "to": "jump", "trigger": "jump"}]}}]})";
}

class PlayerLoaderTest : public CoreTest {
  protected:
    // Covers the three situations a loader can meet: Default is already a child in the level,
    // Ninja has a skin file, and Ghost is on the list without one.
    void SetUp() override {
        CoreTest::SetUp();
        WriteAsset("Resources/ShopData.json", R"({"skinList": ["Default", "Ninja", "Ghost"]})");
        WriteAsset("Resources/Skins/Ninja.json", Body("Ninja"));
        WriteAsset("Prefabs/Level.json", R"({"name": "Loader", "components": [{"type": "PlayerLoader"}],
                                             "children": [)" +
                                             Body("Default") + "]}");
    }
    PlayerLoader* Load(const std::string& skin) {
        ShopManager::Instance()->SetCurrentSkin(skin);
        auto level = engine::Prefab::Load("Prefabs/Level");
        EXPECT_NE(level, nullptr);
        engine::GameObject* g = engine::Instantiate(*level);
        return g->GetComponent<PlayerLoader>();
    }
    engine::GameObject* DefaultBody(PlayerLoader* l) { return l->gameObject()->Find("Default"); }
};
}  // namespace

TEST_F(PlayerLoaderTest, TheEquippedDefaultStays) {
    PlayerLoader* loader = Load("Default");
    EXPECT_EQ(loader->GetPlayer()->gameObject(), DefaultBody(loader));
    EXPECT_TRUE(DefaultBody(loader)->ActiveSelf());
    // The body in the level is used as it is; a second copy beside it would make the count 2.
    EXPECT_EQ(loader->gameObject()->ChildCount(), 1u);
}

TEST_F(PlayerLoaderTest, AnotherSkinReplacesTheDefaultBody) {
    PlayerLoader* loader = Load("Ninja");
    // The default body is switched off but not removed, so it can still be found under the loader.
    EXPECT_FALSE(DefaultBody(loader)->ActiveSelf());
    ASSERT_NE(loader->GetPlayer(), nullptr);
    EXPECT_EQ(loader->GetPlayer()->gameObject()->Parent(), loader->gameObject());
    EXPECT_TRUE(loader->GetPlayer()->gameObject()->ActiveInHierarchy());
    EXPECT_NE(loader->GetPlayer()->gameObject(), DefaultBody(loader));
}

// A runner without a body cannot be played: a skin without a model keeps the default shown.
TEST_F(PlayerLoaderTest, ASkinWithoutAModelKeepsTheDefaultBody) {
    // Must be listening before Load, as the message is logged while the level is instantiated.
    engine::LogCapture log;
    PlayerLoader* loader = Load("Ghost");
    EXPECT_TRUE(DefaultBody(loader)->ActiveSelf());
    EXPECT_EQ(loader->GetPlayer()->gameObject(), DefaultBody(loader));
    EXPECT_TRUE(log.Contains("skin \"Ghost\" has no model"));
}

TEST_F(PlayerLoaderTest, MomentsBecomeTriggersWhileAlive) {
    PlayerLoader* loader = Load("Default");
    Frames(1);
    engine::Animator* animator = loader->GetPlayer()->Animator();
    ASSERT_NE(animator, nullptr);
    loader->Run();
    // Gives the animator time to take the trigger and change state.
    Frames(2);
    EXPECT_TRUE(animator->IsInState("run"));
    loader->Jump();
    Frames(2);
    EXPECT_TRUE(animator->IsInState("jump"));
    loader->GetPlayer()->SetWeight(0.0f);  // dead
    loader->Run();
    // Checked with no frame in between: the animator uses triggers up as it runs, so a later check
    // could pass even if Run had set one.
    EXPECT_FALSE(animator->IsTriggerSet("run"));
}
