/*
 * Tests the level check from its parts up to whole files. The first two tests call the fold finder
 * and the calculation check directly, with geometry and strings built in memory. The rest write a
 * small level as JSON and run CheckLevel on it: once as it stands, then with one fault at a time.
 * Level() supplies that text, and its defaults must keep passing, since most of the fault cases
 * change one of them and expect the error that change brings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/level_check.h"
#include "platform/engine/prefab.h"
#include "platform/engine_test_support.h"
#include "platform/log/log.h"
#include "road/road_geometry.h"

namespace {

using RoadCreator::CheckLevel;
using RoadCreator::FindCentreLineFolds;
using RoadCreator::FirstFailingSize;

// Returns the control point index of each fold, in the order found. The points and smooth must be
// set before CalculateEvenlySpacedPoints, which works from them, and the folds are looked for
// after it.
std::vector<int> FoldPoints(std::vector<glm::vec3> points, float smooth) {
    RoadCreator::RoadGeometry g;
    g.points = std::move(points);
    g.smooth = smooth;
    g.CalculateEvenlySpacedPoints();
    std::vector<int> at;
    for (const auto& f : FindCentreLineFolds(g))
        at.push_back(f.controlPoint);
    return at;
}

// Indices count from 0, so {1, 2} means both inner points of a four-point line. Whole vectors are
// compared, so a fold too many fails a case just as a missing one does.
TEST(CentreLineFolds, FoundWhereTheCornerRoundingDoublesBack) {
    // Climbs 2 units over 10 between two level stretches. The cases that share it differ only in
    // smooth: 0.05 to 0.45 leave it clean, while 0 and 0.5 both fold it at points 1 and 2.
    const std::vector<glm::vec3> hill = {{0, 0, 0}, {0, 0, 10}, {0, 2, 20}, {0, 2, 30}};
    const struct {
        const char* name;
        std::vector<glm::vec3> points;
        float smooth;
        std::vector<int> folds;
    } cases[] = {
        {"straight", {{0, 0, 0}, {0, 0, 30}}, 0.2f, {}},
        {"hill", hill, 0.2f, {}},
        {"hill, gentle corners", hill, 0.45f, {}},
        {"hill, sharp corners", hill, 0.05f, {}},
        {"hill, smooth 0.5", hill, 0.5f, {1, 2}},
        {"hill, smooth 0", hill, 0.0f, {1, 2}},
        {"collinear inner point, smooth 0", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 0.0f, {1}},
        {"a half-unit control segment", {{0, 0, 0}, {0, 0, 10}, {0, 0, 10.5f}, {0, 0, 20}}, 0.2f, {1, 2}},
        {"a step up over half a unit", {{0, 0, 0}, {0, 0, 10}, {0, 0.5f, 10.5f}, {0, 0.5f, 20}}, 0.2f, {2}},
        {"a step up over two units", {{0, 0, 0}, {0, 0, 10}, {0, 1, 12}, {0, 1, 20}}, 0.2f, {}},
        {"a level right angle", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 0.2f, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldPoints(c.points, c.smooth), c.folds) << c.name;
}

// A result of 0 means that no size failed; otherwise it is the first size that did, with the
// reason in error.
TEST(CalculationSizes, AStringMustEvaluateForEverySize) {
    std::string error;
    for (const char* good : {"+10", "-5", "*2", "/2", "*1.5", "", "+0"}) {
        EXPECT_EQ(FirstFailingSize(good, error), 0) << good;
    }
    // "x2" and "/0" fail whatever the size, so the first failure is the smallest size tried.
    EXPECT_EQ(FirstFailingSize("x2", error), RoadCreator::kCheckSizeMin);
    EXPECT_NE(error.find("unknown symbol 'x'"), std::string::npos) << error;
    EXPECT_EQ(FirstFailingSize("/0", error), RoadCreator::kCheckSizeMin);
    EXPECT_NE(error.find("division by zero"), std::string::npos) << error;
}

// A small level that passes: two chained segments, a gate, the finish line at the road's end, a
// loader. Each case below breaks one thing.
std::string Level(const std::string& smooth = "0.2", const std::string& secondAt = "[0, 1, 20]",
                  const std::string& calculation = "+10", const std::string& finish = "[0, 1, 40]",
                  bool finishActive = true, bool loader = true) {
    // The positions depend on each other: A ends at [0, 1, 20], where B must stand, and B runs 20
    // units on to [0, 1, 40], where the finish line must stand. Changing a point here means moving
    // the defaults too. The arguments are positional, so a case that breaks a late one repeats the
    // defaults before it.
    return R"({"name": "L", "children": [
  {"name": "Road", "components": [{"type": "Road", "theme": 2}], "children": [
    {"name": "A", "components": [{"type": "SolidRoad", "smooth": )" +
           smooth + R"(, "points": [[0, 0, 0], [0, 0, 8], [0, 1, 12], [0, 1, 20]]}],
     "children": [{"name": "Gate", "components": [{"type": "GroupElement", "position": 5},
                                                 {"type": "TallGate", "calculation": ")" +
           calculation + R"("}]}]},
    {"name": "B", "position": )" +
           secondAt + R"(, "components": [{"type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 20]]}]}]},
  {"name": "Start", "components": [{"type": "PlayerController", "roadWidth": 3})" +
           (loader ? R"(, {"type": "PlayerLoader"})" : "") + R"(]},
  {"name": "Finish", "active": )" +
           (finishActive ? "true" : "false") + R"(, "position": )" + finish +
           R"(, "components": [{"type": "FinishLine"}]}
]})";
}

class RoadCheckTest : public EngineTest {};

// The control for the cases below: if the defaults of Level() stopped passing, their errors would
// no longer point to the one thing each case changes.
TEST_F(RoadCheckTest, AGoodLevelPasses) {
    WriteAsset("Levels/L.json", Level());
    const auto result = CheckLevel("Levels/L");
    EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0]);
}

// Each expected text joins file, object path and field, so a change to the wording or the path
// format shows up here. Two cases move a position: B at 25 leaves a gap of 5 after A's end at 20,
// and the finish at 30 stands 10 short of the road's end. An inactive finish line has to count as
// none.
TEST_F(RoadCheckTest, EachProblemNamesFileObjectAndField) {
    const struct {
        const char* name;
        std::string text;
        std::string error;  // a line holding this
    } cases[] = {
        {"does not parse", "{\"name\": \"L\",", "Assets: Levels/L.json: does not parse"},
        {"unknown field", R"({"name": "L", "components": [{"type": "Road", "colour": 1}]})",
         "Levels/L.json: /L:Road.colour"},
        {"not chained", Level("0.2", "[0, 1, 25]"), "Levels/L.json: /L/Road/B.position: not chained"},
        {"a calculation that does not evaluate", Level("0.2", "[0, 1, 20]", "x2"),
         "Levels/L.json: /L/Road/A/Gate:TallGate.calculation: \"x2\" does not evaluate for a runner of size "
         "0.11"},
        {"a folding segment", Level("0.5"),
         "Levels/L.json: /L/Road/A:SolidRoad.points: the centre line folds back near control point 1"},
        {"no finish line", Level("0.2", "[0, 1, 20]", "+10", "[0, 1, 40]", false),
         "Levels/L.json: /L: no active FinishLine"},
        {"the finish line away from the road's end", Level("0.2", "[0, 1, 20]", "+10", "[0, 1, 30]"),
         "Levels/L.json: /L/Finish.position: the finish line stands at [0, 1, 30], not at the road's end "
         "[0, 1, 40]"},
        {"no loader", Level("0.2", "[0, 1, 20]", "+10", "[0, 1, 40]", true, false),
         "Levels/L.json: /L: no active PlayerLoader"},
        {"no road", R"({"name": "L", "children": [{"components": [{"type": "FinishLine"}]}]})",
         "Levels/L.json: /L: no active Road"},
    };
    for (const auto& c : cases) {
        engine::LogCapture quiet;
        // The same file is overwritten for every case, so CheckLevel has to read it anew on each
        // call.
        WriteAsset("Levels/L.json", c.text);
        const auto result = CheckLevel("Levels/L");
        // One matching line is enough, as a level can bring several errors: the one without a road
        // has no loader either.
        bool found = false;
        for (const std::string& e : result.errors)
            found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": got " << result.errors.size() << " error(s)"
                           << (result.errors.empty() ? "" : ", first: " + result.errors[0]);
    }
}

}  // namespace
