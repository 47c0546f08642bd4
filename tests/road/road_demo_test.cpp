/*
 * Holds the shipped demo scene to its finished state: chaining its text must change nothing, and
 * starting it must log nothing beyond Info. The remaining checks look at the running scene, where
 * the segment lengths must add up to the road's and the object groups must stand on their
 * segments.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/log/log.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "road/group_element.h"
#include "road/road.h"
#include "road/road_chain.h"
#include "road/road_test_support.h"
#include "road/solid_road.h"

namespace {

// The demo scene as shipped in the build's assets.
std::string DemoText() {
    // Read from the build directory, so the assets must have been put there first. A missing file
    // gives an empty string, which the test's first assertion catches.
    std::ifstream in(std::string(VORPLEX_BINARY_DIR) + "/assets/Scenes/RoadDemo.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RoadDemoTest : public RoadSceneTest {};

TEST_F(RoadDemoTest, ShipsChainedAndStartsWithoutComplaint) {
    const std::string text = DemoText();
    ASSERT_FALSE(text.empty());
    // Default options leave the theme alone, so a change here can only mean that a segment is out
    // of place.
    const auto chained = RoadCreator::ChainRoadText(text, "Scenes/RoadDemo.json", {});
    ASSERT_TRUE(chained.ok);
    EXPECT_FALSE(chained.changed) << "run: roadtool chain assets/Scenes/RoadDemo.json";

    // Created before loading, so that messages from the load itself are captured along with those
    // of the first frame.
    engine::LogCapture log;
    ASSERT_TRUE(LoadScene(text));
    Frames(1);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;

    auto* road = Get<RoadCreator::Road>("Road");
    ASSERT_EQ(road->roadParts.size(), 3u);
    float sum = 0.0f;
    for (size_t i = 0; i < 3; ++i) {
        auto* seg = static_cast<RoadCreator::SolidRoad*>(road->roadParts[i]);
        sum += seg->Length();
        EXPECT_TRUE(seg->GetComponent<engine::MeshFilter>()->sharedMesh);
        EXPECT_TRUE(seg->GetComponent<engine::MeshRenderer>()->sharedMaterials[0].texture);
    }
    EXPECT_FLOAT_EQ(road->Length(), sum);
    // Every group stands on the centre line of its own segment.
    for (const char* group :
         {"Road/Straight/Gate/Row", "Road/LeftCorner/Cones/Turn", "Road/RightCorner/Finish"}) {
        auto* e = Get<RoadCreator::GroupElement>(group);
        ASSERT_NE(e, nullptr) << group;
        ASSERT_TRUE(e->groupPath) << group;
        // Position is a distance along the path, while GetPointAtTime takes a fraction: 5 along a
        // path of length 20 would be 0.25.
        const float t = e->Position() / e->groupPath->Length();
        EXPECT_TRUE(Near(e->transform()->Position(), e->groupPath->GetPointAtTime(t))) << group;
    }
    EXPECT_FALSE(Find("Road/RightCorner/Scenery")->ActiveSelf());
    EXPECT_TRUE(Find("Road/LeftCorner/Scenery/PurpleCity")->ActiveSelf());
}

}  // namespace
