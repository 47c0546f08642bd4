/*
 * Checks the chaining of road segments, which edits the JSON text of a scene or prefab so that
 * each segment starts where the previous one ends. Text goes through ChainRoadText and files
 * through ChainRoadFile, and the results are compared as whole strings, so formatting and
 * untouched fields count as well. One test then loads the written file to see that the placements
 * and the theme arrive in the scene. Refused input has to come back with an error in both the
 * result and the log, and with its text unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log/log.h"
#include "road/road.h"
#include "road/road_chain.h"
#include "road/road_test_support.h"
#include "road/solid_road.h"

namespace {

using RoadCreator::ChainOptions;
using RoadCreator::ChainRoadFile;
using RoadCreator::ChainRoadText;

// The chaining example, written as a designer would: B placed by hand somewhere, C unnamed and unplaced.
const std::string kAuthored = R"json({
  "objects": [
    { "name": "Road", "components": [ { "type": "Road" } ], "children": [
      { "name": "A", "components": [ { "type": "SolidRoad", "points": [[-10, 0, 0], [-10, 0, 10], [0, 0, 10]] } ] },
      { "name": "B", "position": [40, 3, 40], "rotation": [0, 0, 0, 1],
        "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 5]] } ] },
      { "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 5]] } ] }
    ] },
    { "name": "Camera", "position": [0, 5, -10] }
  ]
}
)json";

// Only the placements and the theme differ; quaternions stay quaternions.
const std::string kChained = R"json({
  "objects": [
    { "name": "Road", "components": [ { "type": "Road", "theme": 3 } ], "children": [
      { "name": "A", "components": [ { "type": "SolidRoad", "points": [[-10, 0, 0], [-10, 0, 10], [0, 0, 10]] } ] },
      { "name": "B", "position": [0, 0, 10], "rotation": [0, 0.7071, 0, 0.7071],
        "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 5]] } ] },
      { "position": [5, 0, 10], "rotation": [0, 90, 0], "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 5]] } ] }
    ] },
    { "name": "Camera", "position": [0, 5, -10] }
  ]
}
)json";

// The number is passed on unchecked: a theme that does not exist, such as 7, is refused by the
// chaining itself.
ChainOptions Fixed(int theme) {
    ChainOptions o;
    o.themeMode = ChainOptions::Theme::Fixed;
    o.theme = theme;
    return o;
}

// A file that cannot be opened gives an empty string, not an error, so it shows up as a mismatch
// in the comparisons below.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RoadChainTest : public RoadSceneTest {};

TEST_F(RoadChainTest, WritesOnlyPlacementsAndThemeIntoTheText) {
    const auto result = ChainRoadText(kAuthored, "Scenes/Chain.json", Fixed(3));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.notes.empty());
    // A ends at (0, 0, 10) heading +x, so B moves there and turns 90 degrees about y. B's rotation
    // had four numbers and stays a quaternion, with 0.7071 for the sine and cosine of 45 degrees.
    // B is 5 long, so the third segment starts at (5, 0, 10); it had no rotation and gets angles
    // in degrees.
    EXPECT_EQ(result.text, kChained);
    ASSERT_EQ(result.roads.size(), 1u);
    EXPECT_EQ(result.roads[0].path, "/Road");
    EXPECT_EQ(result.roads[0].segments, 3);
    // One fewer than the segments: the first one anchors the chain and keeps its place.
    EXPECT_EQ(result.roads[0].placed, 2);
    EXPECT_TRUE(result.roads[0].themeChanged);

    // A second run finds nothing to do.
    const auto again = ChainRoadText(result.text, "Scenes/Chain.json", Fixed(3));
    // The text now holds rounded numbers such as 0.7071, and these have to count as already in
    // place, or repeated runs would keep rewriting the file.
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.text, kChained);
    EXPECT_EQ(again.roads[0].placed, 0);
}

TEST_F(RoadChainTest, FileIsReplacedWholeAndLoadsChained) {
    WriteAsset("Scenes/Chain.json", kAuthored);
    const auto path = dir_ / "Scenes/Chain.json";
    ChainOptions random;
    random.themeMode = ChainOptions::Theme::Random;
    const auto result = ChainRoadFile(path.string(), "Scenes/Chain.json", random, true);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(ReadFile(path), result.text);
    size_t files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir_ / "Scenes"))
        ++files;
    EXPECT_EQ(files, 1u);  // no temporary left behind

    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Chain", engine::LoadSceneMode::Single));
    EXPECT_TRUE(Near(Find("Road/B")->transform()->Position(), {0, 0, 10}));
    EXPECT_TRUE(Near(Find("Road/B")->transform()->Forward(), {1, 0, 0}));
    // The segment without a name in the text is found under the name GameObject once loaded.
    EXPECT_TRUE(Near(Find("Road/GameObject")->transform()->Position(), {5, 0, 10}));
    // The pick is random, so it is read from the result and only its range is tested. That range,
    // 0 to 3, is narrower than the 0 to 4 accepted for an explicit theme.
    const int theme = result.roads[0].theme;
    EXPECT_GE(theme, 0);
    EXPECT_LE(theme, 3);
    EXPECT_EQ(static_cast<int>(Get<RoadCreator::Road>("Road")->theme), theme);
}

TEST_F(RoadChainTest, PrefabFileChainsAndScenesIncludingItDoNotReachInside) {
    const std::string pair =
        R"json({ "name": "Pair", "components": [ { "type": "Road", "theme": 2 } ], "children": [
  { "name": "P", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 10]] } ] },
  { "name": "Q", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 5]] } ] } ] }
)json";
    WriteAsset("Prefabs/Pair.json", pair);

    // Included: the segment that would move lies in the prefab's file, not this one.
    const std::string scene =
        R"json({ "objects": [ { "prefab": "Prefabs/Pair", "position": [0, 0, 50] } ] })json";
    engine::LogCapture log;
    const auto included = ChainRoadText(scene, "Scenes/Level.json", {});
    // Q would have to move 10 along z to the end of P, but this text holds just a reference to the
    // prefab and so has no place to write Q's position.
    EXPECT_FALSE(included.ok);
    EXPECT_EQ(included.text, scene);
    EXPECT_TRUE(
        log.Contains("Scenes/Level.json: /Pair/Q: the segment comes from inside prefab 'Prefabs/Pair'"));

    const auto own = ChainRoadText(pair, "Prefabs/Pair.json", {});
    ASSERT_TRUE(own.ok);
    // Q had neither field, so both are inserted between its name and its components. P runs
    // straight along +z, which leaves the rotation at zero.
    EXPECT_NE(own.text.find(R"("name": "Q", "position": [0, 0, 10], "rotation": [0, 0, 0], "components")"),
              std::string::npos)
        << own.text;
}

struct BrokenCase {
    const char* name;
    // Owns its text, because one case passes the temporary that substr returns.
    std::string text;
    ChainOptions options;
    const char* message;
};

// The scene fixture is already a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RoadChainBroken : public RoadSceneTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(RoadChainBroken, RefusedWithAMessageAndTheFileUntouched) {
    const BrokenCase& c = GetParam();
    WriteAsset("Scenes/Broken.json", c.text);
    const auto path = dir_ / "Scenes/Broken.json";
    engine::LogCapture log;
    const auto result = ChainRoadFile(path.string(), "Scenes/Broken.json", c.options, true);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.changed);
    // Has to stop the test when empty, since errors[0] is read next.
    ASSERT_FALSE(result.errors.empty());
    EXPECT_NE(result.errors[0].find(c.message), std::string::npos) << result.errors[0];
    EXPECT_TRUE(log.Contains(c.message));
    EXPECT_EQ(ReadFile(path), c.text);
}

// One case for each stage that can refuse: text cut off after 40 characters, a misspelt component
// type, a bare number where a point is expected, and sound text with a theme out of range. The
// messages name the file and the place in it, except for the last, which concerns the option.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoadChainBroken,
    ::testing::Values(
        BrokenCase{"NotJson", kAuthored.substr(0, 40), {}, "Scenes/Broken.json: /: does not parse"},
        BrokenCase{"UnknownType",
                   R"json({ "objects": [ { "name": "Road", "components": [ { "type": "Raod" } ] } ] })json",
                   {},
                   "Scenes/Broken.json: /Road.components[0]: unknown component type 'Raod'"},
        BrokenCase{
            "BadField",
            R"json({ "objects": [ { "name": "S", "components": [ { "type": "SolidRoad", "points": [1] } ] } ] })json",
            {},
            "Scenes/Broken.json: /S:SolidRoad.points: [0]"},
        BrokenCase{"ThemeOutOfRange", kAuthored, Fixed(7),
                   "--theme: expected random or a theme number 0 to 4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
