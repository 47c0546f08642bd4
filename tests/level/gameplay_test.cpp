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
        // Three templates that pass the level check, told apart by name.
        for (const char* name : {"A", "B", "C"})
            WriteAsset(std::string("Levels/") + name + ".json", Template(name));
    }
    // A road of one segment, the runner with its loader at its start, the finish line at its end;
    // `finish` false leaves the finish line out (the level check refuses it); `components` go on
    // the root beside the Road.
    static std::string Template(const std::string& name, bool finish = true,
                                const std::string& components = "") {
        return R"({"name": ")" + name + R"(", "components": [{"type": "Road"})" + components +
               R"(], "children": [
          {"name": "Segment", "components": [{"type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 20]]}]},
          {"name": "Loader", "components": [{"type": "PlayerLoader"}, {"type": "PlayerController", "roadWidth": 3}]})" +
               (finish
                    ? R"(, {"name": "Finish", "position": [0, 0, 20], "components": [{"type": "FinishLine"}]})"
                    : "") +
               "]}";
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
    WriteAsset("Levels/Bombs.json",
               Template("Bombs", true, R"(, {"type": "LevelInfo", "hint": "BOMBS COST HEIGHT AND GIRTH"})"));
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

// The template of level L is levels[(L - 1) mod N]; a refused one hands its level to the next
// template, and the counter follows, so the level number names the template played and the level
// after it never replays the same template.
TEST_F(GameplayTest, ARefusedTemplateHandsItsLevelToTheNext) {
    WriteAsset("Levels/Refused.json", Template("Refused", false));
    WriteAsset("Levels/Broken.json", R"({"name": "Broken", "components": [{"type": "NoSuchThing"}]})");
    const char* refused = "Gameplay: level template 'Levels/Refused' is refused";
    const char* broken = "Gameplay: level template 'Levels/Broken' does not load";
    const struct {
        int level;
        const char* levels;
        const char* played;
        int levelAfter;
        const char* line;  // logged, when a template was skipped
    } cases[] = {
        {1, R"(["Levels/A", "Levels/Refused", "Levels/C"])", "A", 1, nullptr},
        {2, R"(["Levels/A", "Levels/Refused", "Levels/C"])", "C", 3, refused},
        {3, R"(["Levels/A", "Levels/Refused", "Levels/C"])", "C", 3, nullptr},
        {5, R"(["Levels/A", "Levels/Refused", "Levels/C"])", "C", 6, refused},
        {3, R"(["Levels/A", "Levels/Refused", "Levels/Broken"])", "A", 4, broken},  // wraps
        {0, R"(["Levels/A", "Levels/Refused", "Levels/Broken"])", "A", 1,
         broken},  // 0 is the last template's
        {2, R"(["Levels/A", "Levels/Refused", "Levels/Broken"])", "A", 4, refused},  // past both
        {7, R"(["Levels/Refused", "Levels/Broken"])", "", 7, refused},  // nothing plays: nothing moves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.levels) + " at level " + std::to_string(c.level));
        engine::LogCapture log;
        Gameplay* g = Open(c.level, c.levels);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(Cloned(g), c.played);
        EXPECT_EQ(Profile::Instance()->Level(), c.levelAfter);
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line));
        }
        if (c.line == refused) {
            EXPECT_TRUE(log.Contains("Levels/Refused.json: /Refused: no active FinishLine"));
        }
    }

    // Won level after won level, the templates follow each other: A, C (for the refused one), A.
    Profile::Instance()->SetLevel(1);
    std::string played;
    for (int win = 0; win < 4; ++win) {
        engine::LogCapture quiet;
        Gameplay* g = Open(Profile::Instance()->Level(), R"(["Levels/A", "Levels/Refused", "Levels/C"])");
        ASSERT_NE(g, nullptr);
        played += Cloned(g);
        Profile::Instance()->SetLevel(Profile::Instance()->Level() + 1);
    }
    EXPECT_EQ(played, "ACAC");
}
