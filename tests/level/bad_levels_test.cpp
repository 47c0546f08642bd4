// Copies of a shipped level, each broken in one way that once crashed the game, hung it, or left a
// level that never ends: `roadtool check` and the game both refuse it with a line naming the file,
// and the game plays the next template in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "level/gameplay.h"
#include "level/level_check.h"
#include "platform/engine/prefab.h"
#include "platform/engine/scene_manager.h"
#include "platform/log/log.h"
#include "runner/player_loader.h"

using nlohmann::json;

namespace {

// Gives each test the game's real prefabs and resources, a two-template gameplay scene and a
// parsed copy of the shipped level. The helpers return references into the json they are handed,
// so an edit lands in the caller's copy and shipped_ stays as it was read.
class BadLevelTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The game's own prefabs and resources; screens of our own.
        for (const char* folder : {"Prefabs", "Resources"})
            std::filesystem::create_directory_symlink(std::filesystem::absolute(oldRoot_ + "/" + folder),
                                                      dir_ / folder);
        for (const char* s : {"Main", "Result"})
            WriteAsset(std::string("Scenes/") + s + ".json",
                       std::string(R"({"objects": [{"name": ")") + s + R"("}]})");
        // A file that is absent or malformed makes json::parse throw, so the test fails here and
        // not later with an odd level.
        std::ifstream in(oldRoot_ + "/Levels/Level01.json");
        shipped_ = json::parse(in);
        WriteAsset("Levels/Level01.json", shipped_.dump());
        // The order matters: level 1 maps to Levels/Bad and level 2 to Levels/Level01, so a
        // refusal shows as a move from 1 to 2. Levels/Bad.json itself is written by the test, once
        // per case.
        WriteAsset("Scenes/Gameplay.json", R"({"objects": [{"name": "Gameplay", "components": [
            {"type": "Gameplay", "levels": ["Levels/Bad", "Levels/Level01"]}]}]})");
    }
    // The object of that name among the children of o (recursively), or null.
    static json* Find(json& o, const std::string& name) {
        // Depth first, parent before children, so with a repeated name the first one in file order
        // wins.
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            for (json& c : o["children"])
                if (json* f = Find(c, name)) return f;
        return nullptr;
    }
    // The named object; a scratch one (and a failure) when the shipped level has none by that name.
    static json& Object(json& level, const std::string& name) {
        // ADD_FAILURE does not stop the test, so the caller still gets something to write into. It
        // is emptied on each miss, so one case's edits do not reach the next.
        static json none;
        json* o = Find(level, name);
        if (o) return *o;
        ADD_FAILURE() << "the shipped level has no " << name;
        none = json::object();
        return none;
    }
    static json& Points(json& level, const std::string& segment) {
        // Takes the road to be the first component. On the scratch object, operator[] turns the
        // missing keys into nulls and arrays, so a missing segment is reported without a crash.
        return Object(level, segment)["components"][0]["points"];
    }
    // Looks only at the root's direct children, unlike Find. It returns straight after the erase
    // because the iterator is no longer valid then.
    static void Remove(json& level, const std::string& name) {
        auto& kids = level["children"];
        for (auto it = kids.begin(); it != kids.end(); ++it)
            if (it->value("name", "") == name) {
                kids.erase(it);
                return;
            }
        ADD_FAILURE() << "no " << name;
    }
    // The kit's runner, set as level data may set it.
    static void Runner(json& level, const json& settings) {
        // Replaces the whole PlayerController override and merges nothing, which is why each case
        // below repeats roadWidth.
        Object(level, "LevelStart")["overrides"]["Runner"]["PlayerController"] = settings;
    }
    json shipped_;
};

}  // namespace

// Each case spoils a fresh copy, then puts it through CheckLevel and through the gameplay scene,
// and both have to report the same line.
TEST_F(BadLevelTest, EachKindIsRefusedWithItsLineAndTheNextTemplatePlays) {
    const struct {
        const char* name;
        std::function<void(json&)> spoil;
        const char* line;  // held by one of the file's lines
    } cases[] = {
        {"a segment 1e6 units long (crashed Bullet's mesh tree)",
         [](json& l) {
             Points(l, "Segment3")[1] = {0, 0, 1e6};
         },
         "/Bad/Road/Segment3:SolidRoad.points: [1]: expected coordinates from -10000 to 10000"},
        {"a segment 3e38 units long (infinity into an integer)",
         [](json& l) {
             // 3e38 still fits a float, whose largest value is about 3.4e38, but its square does
             // not.
             Points(l, "Segment3")[1] = {0, 0, 3e38};
         },
         "SolidRoad.points: [1]: expected coordinates"},
        {"a segment 1e8 units long (ran out of memory)",
         [](json& l) {
             Points(l, "Segment3")[1] = {0, 0, 1e8};
         },
         "SolidRoad.points: [1]: expected coordinates"},
        {"a segment longer than the cap, its points inside theirs",
         [](json& l) { Points(l, "Segment3") = json::parse("[[0,0,0],[0,0,9000],[0,0,0],[0,0,9000]]"); },
         "/Bad/Road/Segment3:SolidRoad.points: the control points span 27000 units, more than the cap of "
         "5000"},
        {"corners far from the segment's origin (a walk of millions of steps)",
         [](json& l) {
             // Passes the simpler limits: 30 points are under the cap of 256, z ends at 4116,
             // inside 10000, and 29 steps of about 4.03 units span some 117, under 5000. What is
             // left to refuse is the distance of the corners from the origin.
             json points = json::array();
             for (int i = 0; i < 30; ++i)
                 points.push_back({0, (i % 2) * 0.5, 4000 + i * 4});
             Points(l, "Segment3") = points;
         },
         "/Bad/Road/Segment3:SolidRoad.points: the corner curves walk"},
        {"a segment of 60,000 points (played 77 times slower)",
         [](json& l) {
             // 59999 steps of 0.0005 make about 30 units, an ordinary length, so the number of
             // points is the one thing wrong.
             json points = json::array();
             for (int i = 0; i < 60000; ++i)
                 points.push_back({0, 0, i * 0.0005});
             Points(l, "Segment0") = points;
         },
         "/Bad/Road/Segment0:SolidRoad.points: holds 60000 entries, more than the cap of 256"},
        {"a zero-length segment", [](json& l) { Points(l, "Segment1") = json::parse("[[0,0,0],[0,0,0]]"); },
         "/Bad/Road/Segment1:SolidRoad.points: control segment 0, from [0, 0, 0] to [0, 0, 0], is 0 units "
         "long"},
        {"a backward segment",
         [](json& l) {
             Points(l, "Segment1")[1] = {0, 0, -24};
         },
         "/Bad/Road/Segment1:SolidRoad.points: control segment 0, from [0, 0, 0] to [0, 0, -24], runs "
         "backward"},
        {"a self-intersecting segment",
         [](json& l) { Points(l, "Segment1") = json::parse("[[0,0,0],[0,0,16],[3,0,8],[-3,0,8],[0,0,24]]"); },
         "/Bad/Road/Segment1:SolidRoad.points: control segment 1, from [0, 0, 16] to [3, 0, 8], runs "
         "backward"},
        {"a folding segment (corners too sharp for its smooth)",
         [](json& l) {
             // A rise of 2 over 10 units is gentle; the smooth of 0.5 set below is what makes the
             // line fold.
             Points(l, "Segment1") = json::parse("[[0,0,0],[0,0,10],[0,2,20],[0,2,24]]");
             Object(l, "Segment1")["components"][0]["smooth"] = 0.5;
         },
         "/Bad/Road/Segment1:SolidRoad.points: the centre line folds back near control point 1"},
        {"a wall",
         [](json& l) { Points(l, "Segment1") = json::parse("[[0,0,0],[0,0,10],[0,8,12],[0,8,24]]"); },
         "climbs steeper than 45 degrees"},
        {"a segment off the runner's line",
         [](json& l) {
             // The segment still runs forward, z going from 0 to 24, so it is the sideways 6 that
             // gets reported.
             Points(l, "Segment1")[1] = {6, 0, 24};
         },
         "/Bad/Road/Segment1:SolidRoad.points: control point 1 [6, 0, 24] lies at x = 6"},
        {"a gap between segments",
         [](json& l) {
             // A reference into the copy, so adding 5 opens a gap of 5 units wherever the shipped
             // segment stands.
             json& z = Object(l, "Segment2")["position"][2];
             z = z.get<double>() + 5;
         },
         "/Bad/Road/Segment2.position: not chained"},
        {"no finish line", [](json& l) { Remove(l, "FinishLine"); },
         "/Bad: no active FinishLine: the level could never be won"},
        {"no start", [](json& l) { Remove(l, "LevelStart"); }, "/Bad: no active PlayerLoader"},
        {"the runner behind the road",
         [](json& l) {
             // The expected line puts the runner at z = 2 with its loader at -10, so it stands 12
             // units ahead of the loader, and 8 short of the road's start at 10.
             Object(l, "LevelStart")["position"] = {0, 0, -10};
         },
         "/Bad/LevelStart/Runner.position: the runner starts at z = 2, off the road (z = 10 to "},
        {"jumpGravity 0 (a kicker launched the runner for ever)",
         [](json& l) {
             Runner(l, {{"roadWidth", 3}, {"jumpGravity", 0}});
         },
         "PlayerController.jumpGravity: expected 0.1 to 1000"},
        {"a jump of minutes",
         [](json& l) {
             // A jumpGravity of 1 is within 0.1 to 1000, so the range check lets it by. The flight
             // lasts twice the velocity over the gravity: 2 * 100 / 1 = 200 s.
             Runner(l, {{"roadWidth", 3}, {"jumpVelocity", 100}, {"jumpGravity", 1}});
         },
         "/Bad/LevelStart/Runner:PlayerController.jumpGravity: a jump lasts 200 s"},
        {"radius above roadWidth (std::clamp with reversed bounds)",
         [](json& l) {
             Runner(l, {{"roadWidth", 3}, {"radius", 4}});
         },
         "/Bad/LevelStart/Runner:PlayerController.radius: 4 is wider than roadWidth 3"},
        {"a runner that stands still",
         [](json& l) {
             Runner(l, {{"roadWidth", 3}, {"speed", 0}});
         },
         "PlayerController.speed: expected 0.1 to 100"},
    };
    // The shipped level itself passes.
    {
        // The control: renamed and written like the cases but not spoiled, so an error in a case
        // comes from its own damage and not from the setup.
        json good = shipped_;
        good["name"] = "Bad";
        WriteAsset("Levels/Bad.json", good.dump());
        const auto result = RoadCreator::CheckLevel("Levels/Bad");
        EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0]);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json level = shipped_;
        // The expected lines give object paths that start at the root's name, "/Bad".
        level["name"] = "Bad";
        c.spoil(level);
        // Every case reuses this path, so the prefab cache has to be cleared before the scene
        // loads, or a template kept from an earlier case could be played.
        WriteAsset("Levels/Bad.json", level.dump());

        engine::LogCapture log;
        const auto result = RoadCreator::CheckLevel("Levels/Bad");
        bool found = false;
        // The text and the file name must stand in the same line; other errors beside it do no
        // harm.
        for (const std::string& e : result.errors)
            found = found ||
                    (e.find(c.line) != std::string::npos && e.find("Levels/Bad.json") != std::string::npos);
        EXPECT_TRUE(found) << "got " << result.errors.size() << " line(s)"
                           << (result.errors.empty() ? "" : ", first: " + result.errors[0]);

        // The game: level 1 is the bad copy; the shipped level plays as level 2.
        engine::Prefab::ClearCache();
        // Needed each time round: the case before left the level at 2, which picks Level01
        // directly and would never try the bad copy.
        Profile::Instance()->SetLevel(1);
        // Opened after CheckLevel has run, so the lines matched below come from the game's own
        // load.
        engine::LogCapture game;
        engine::SceneManager::LoadSceneAsync("Gameplay", engine::LoadSceneMode::Single);
        // The load is asynchronous, so a few frames must pass before the root can be asked what it
        // plays.
        Frames(3);
        Gameplay* g = Gameplay::Instance();
        // A failure here leaves the whole test, so the remaining cases do not run; g is
        // dereferenced next.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->CurrentTemplate(), "Levels/Level01");
        // The counter follows the refusal, from 1 to 2, so it names the template that really
        // plays.
        EXPECT_EQ(Profile::Instance()->Level(), 2);
        EXPECT_TRUE(game.Contains(c.line));
        EXPECT_TRUE(game.Contains("Levels/Bad"));
    }
}
