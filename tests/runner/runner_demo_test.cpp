/*
 * Checks the shipped demo scene end to end: its roads are already chained, it loads without
 * warnings, it holds the listed kinds of track object, and its gates show what they calculate. The
 * text is read from the build, passed through the chaining, then written into the fixture's assets
 * and loaded as a scene by name. The checks after the load look at the live objects two frames
 * later.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/engine/find.h"
#include "platform/log/log.h"
#include "platform/render/text_mesh.h"
#include "road/road.h"
#include "road/road_chain.h"
#include "runner/calculation.h"
#include "runner/calculation_gate.h"
#include "runner/player.h"
#include "runner/track_test_support.h"

namespace {

class RunnerDemoTest : public TrackTest {};

TEST_F(RunnerDemoTest, ShipsChainedWithEveryKindOfTrackObjectAndStartsQuietly) {
    std::ifstream in(std::string(VORPLEX_BINARY_DIR) + "/assets/Scenes/RunnerDemo.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    const auto chained = RoadCreator::ChainRoadText(text.str(), "Scenes/RunnerDemo.json", {});
    ASSERT_TRUE(chained.ok);
    EXPECT_FALSE(chained.changed) << "run: roadtool chain assets/Scenes/RunnerDemo.json";

    // Starts before the load so that complaints from loading count too.
    engine::LogCapture log;
    WriteAsset("Scenes/RunnerDemo.json", text.str());
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("RunnerDemo", engine::LoadSceneMode::Single));
    Frames(2);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;

    std::map<std::string, int> kinds;
    // TypeName can be null, and a std::string can't be built from that, hence the empty key.
    for (engine::Behaviour* b : engine::FindObjectsOfType<engine::Behaviour>())
        ++kinds[b->TypeName() ? b->TypeName() : ""];
    for (const char* kind : {"TallGate", "WeightGate", "Scaler", "Barrier", "Bomb", "Cutter", "Kicker", "Gem",
                             "Patrol", "Spin", "Player", "PlayerController", "CameraController"})
        EXPECT_GT(kinds[kind], 0) << kind;

    // Bonus beside penalty: every gate shows its own calculation in its own colour.
    int red = 0, blue = 0;
    for (CalculationGate* gate : engine::FindObjectsOfType<CalculationGate>()) {
        EXPECT_EQ(gate->calculationTextMesh->text, ShownText(gate->calculation));
        const bool penalty = IsPenalty(gate->calculation);
        EXPECT_EQ(gate->red->ActiveSelf(), penalty);
        EXPECT_EQ(gate->blue->ActiveSelf(), !penalty);
        (penalty ? red : blue)++;
    }
    // Equal counts hold the pairing of bonus and penalty across the whole track.
    EXPECT_EQ(red, blue);
    EXPECT_GT(Get<RoadCreator::Road>("Road")->Length(), 60.0f);
}

}  // namespace
