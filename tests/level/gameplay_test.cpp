#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "level/gameplay.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "runner/gem.h"
#include "runner/player_loader.h"

using engine::SceneManager;

namespace {
class GameplayTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        for (const char* s : {"Main", "Result"})
            WriteAsset(std::string("Scenes/") + s + ".json",
                       std::string(R"({"objects": [{"name": ")") + s + R"("}]})");
        // Three templates, each a road and a loader, told apart by name.
        for (const char* name : {"A", "B", "C"})
            WriteAsset(std::string("Levels/") + name + ".json", std::string(R"({"name": ")") + name +
                                                                    R"(", "components": [{"type": "Road"}],
                              "children": [{"name": "Loader", "components": [{"type": "PlayerLoader"}]}]})");
    }
    // Opens a gameplay scene whose root lists the templates, at the given saved level.
    Gameplay* Open(int level, const std::string& levels, const std::string& extraChildren = "") {
        Profile::Instance()->SetLevel(level);
        WriteAsset("Scenes/Gameplay.json", R"({"objects": [{"name": "Gameplay", "components": [
                       {"type": "Gameplay", "levels": )" +
                                               levels + R"(}], "children": [)" + extraChildren + "]}]}");
        SceneManager::LoadSceneAsync("Gameplay", engine::LoadSceneMode::Single);
        Frames(3);
        return Gameplay::Instance();
    }
    std::string Cloned(Gameplay* g) const {
        std::string names;
        for (size_t i = 0; i < g->gameObject()->ChildCount(); ++i)
            names += g->gameObject()->Child(i)->Name();
        return names;
    }
};
}  // namespace

TEST_F(GameplayTest, LevelNumberPicksTheTemplateAndWraps) {
    const std::pair<int, std::string> cases[] = {{1, "A"}, {3, "C"}, {4, "A"}, {8, "B"}};
    for (const auto& [level, expect] : cases) {
        SCOPED_TRACE("level " + std::to_string(level));
        Gem::Earned = 17;
        Gameplay* g = Open(level, R"(["Levels/A", "Levels/B", "Levels/C"])");
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(Cloned(g), expect);
        EXPECT_EQ(g->CurrentTemplate(), "Levels/" + expect);
        ASSERT_NE(g->GetPlayerLoader(), nullptr);
        EXPECT_EQ(g->GetPlayerLoader()->gameObject()->Parent()->Name(), expect);
        EXPECT_EQ(Gem::Earned, 0);
        EXPECT_NE(SceneManager::GetSceneByName("Main"), nullptr);
    }
}

TEST_F(GameplayTest, ARoadAlreadyThereIsPlayedAsItIs) {
    Gem::Earned = 5;
    Gameplay* g = Open(2, R"(["Levels/A", "Levels/B"])",
                       R"({"name": "Designed", "components": [{"type": "Road"}],
                           "children": [{"name": "Loader", "components": [{"type": "PlayerLoader"}]}]})");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Cloned(g), "Designed");
    ASSERT_NE(g->GetPlayerLoader(), nullptr);
    EXPECT_EQ(Gem::Earned, 0);
}

// A broken level file must not stop the game: the next template plays, and with none the Main
// screen still opens.
TEST_F(GameplayTest, ABrokenTemplateIsSkipped) {
    WriteAsset("Levels/Broken.json", R"({"name": "Broken", "components": [{"type": "NoSuchThing"}]})");
    engine::LogCapture log;
    Gameplay* g = Open(1, R"(["Levels/Broken", "Levels/Missing", "Levels/C"])");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Cloned(g), "C");
    EXPECT_TRUE(log.Contains("Levels/Broken"));

    engine::LogCapture log2;
    g = Open(1, R"(["Levels/Broken"])");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Cloned(g), "");
    EXPECT_TRUE(log2.Contains("no level template loads"));
    EXPECT_NE(SceneManager::GetSceneByName("Main"), nullptr);
}

// The level's one-line hint on the Main screen: the level that brings it shows it until a while
// after the runner sets off; a level without one hides the label.
TEST_F(GameplayTest, TheLevelsHintShowsUntilAfterTheRunnerSetsOff) {
    rt_->AddSystem(std::make_shared<engine::InputSystem>());
    WriteAsset("Scenes/Main.json", R"({"objects": [{"name": "Hint", "components": [
                   {"type": "LevelHint", "seconds": 1}], "children": [
                   {"name": "Label", "components": [{"type": "Text"}]}]}]})");
    WriteAsset("Levels/Bombs.json", R"({"name": "Bombs", "components": [{"type": "Road"},
                   {"type": "LevelInfo", "hint": "BOMBS COST HEIGHT AND GIRTH"}]})");
    auto hint = [] {
        engine::Scene* main = SceneManager::GetSceneByName("Main");
        return main && !main->Roots().empty() ? main->Roots()[0] : nullptr;
    };
    ASSERT_NE(Open(1, R"(["Levels/Bombs"])"), nullptr);
    Frames(2);
    ASSERT_NE(hint(), nullptr);
    EXPECT_TRUE(hint()->ActiveSelf());
    EXPECT_EQ(hint()->Child(0)->GetComponent<engine::Text>()->text, "BOMBS COST HEIGHT AND GIRTH");
    Frames(120);
    EXPECT_TRUE(hint()->ActiveSelf()) << "kept until the runner sets off";
    engine::Input::Push({engine::InputEvent::PointerDown, {500, 500}});
    Frames(30);
    EXPECT_TRUE(hint()->ActiveSelf()) << "still read while running";
    Frames(60);
    EXPECT_FALSE(hint()->ActiveSelf());

    ASSERT_NE(Open(1, R"(["Levels/A"])"), nullptr);  // no LevelInfo, no hint
    Frames(2);
    ASSERT_NE(hint(), nullptr);
    EXPECT_FALSE(hint()->ActiveSelf());
}
