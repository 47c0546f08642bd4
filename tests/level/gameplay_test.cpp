#include <gtest/gtest.h>

#include <string>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "level/gameplay.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/log/log.h"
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
