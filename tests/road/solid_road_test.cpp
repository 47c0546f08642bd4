/*
 * Checks single road segments, from control points to world-space answers, mesh, lane texture and
 * error reports. Tests that build a segment call Init themselves instead of running a frame, so
 * the state before and after building can both be inspected. EndPoint and OutDirection must
 * already answer before Init; the length and the queries by time are read after it. The lane
 * texture functions are also tested alone, without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/log.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "road/lane_texture.h"
#include "road/road_test_support.h"
#include "road/solid_road.h"

namespace {

using RoadCreator::SolidRoad;

class SolidRoadTest : public RoadSceneTest {};

// Turned a quarter to the right, banked 30 degrees, doubled and moved: every answer must come out in
// world space, the orientation's up included.
const char* kPlacedStraight = R"json({ "objects": [
  { "name": "Seg", "position": [5, 1, 2], "rotation": [0, 90, 30], "scale": [2, 2, 2],
    "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 10]] },
                    { "type": "MeshFilter" },
                    { "type": "MeshRenderer", "materials": [ { "procedural": "lanes" }, { "color": "#555a66" } ] } ] }
] })json";

TEST_F(SolidRoadTest, WorldQueriesOfAPlacedSegment) {
    ASSERT_TRUE(LoadScene(kPlacedStraight));
    auto* seg = Get<SolidRoad>("Seg");
    ASSERT_NE(seg, nullptr);
    EXPECT_FLOAT_EQ(seg->Width, 3.0f);
    EXPECT_FLOAT_EQ(seg->Geometry().smooth, 0.2f);
    EXPECT_FLOAT_EQ(seg->Geometry().thickness, 5.0f);

    // Chaining reads these before anything is built.
    EXPECT_FALSE(seg->Initialized);
    // The last point (0, 0, 10) doubles to 20, the quarter turn sends +z to +x, and adding the
    // position gives 5 + 20 = 25. The bank is about the road's own axis, so it doesn't move the
    // end.
    EXPECT_TRUE(Near(seg->EndPoint(), {25, 1, 2}));
    EXPECT_TRUE(Near(seg->OutDirection(), {1, 0, 0}));
    EXPECT_FALSE(seg->IsAirLine());

    seg->Init();
    EXPECT_TRUE(seg->Initialized);
    // 21 samples at 0.5 apart. The scale of 2 is not applied: the world span from x 5 to 25 is 20,
    // while this says 10.5.
    EXPECT_FLOAT_EQ(seg->Length(), 10.5f);  // samples x spacing, in the segment's own units
    EXPECT_TRUE(Near(seg->GetPointAtTime(0.0f), {5, 1, 2}));
    // Time runs over the points' span, not over Length: 0.5 is 5 along the segment, 10 after
    // scaling, so x is 15.
    EXPECT_TRUE(Near(seg->GetPointAtTime(0.5f), {15, 1, 2}));
    EXPECT_TRUE(Near(seg->GetPointAtTime(1.0f), {25, 1, 2}));
    // A straight's road frame is the segment's own frame.
    for (float t : {0.0f, 0.4f, 1.0f}) {
        // SameRotation compares up as well as forward, so losing the 30 degree bank fails here,
        // though the check of forward below would still pass.
        EXPECT_TRUE(SameRotation(seg->GetDirectionAtTime(t), seg->transform()->Rotation())) << t;
        EXPECT_TRUE(Near(seg->GetDirectionAtTime(t) * engine::kForward, {1, 0, 0})) << t;
    }

    auto* filter = Get<engine::MeshFilter>("Seg");
    ASSERT_TRUE(filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 8u * 21u + 4u);
    EXPECT_EQ(filter->sharedMesh->SubMeshCount(), 3);
}

TEST_F(SolidRoadTest, ProceduralLanesOnTheDrivingSurfaceOnly) {
    ASSERT_TRUE(LoadScene(kPlacedStraight));
    Get<SolidRoad>("Seg")->Init();
    auto* renderer = Get<engine::MeshRenderer>("Seg");
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
    const engine::TexturePtr& lanes = renderer->sharedMaterials[0].texture;
    ASSERT_TRUE(lanes);
    EXPECT_TRUE(lanes->repeat);
    // Equal pointers: asking again for the same length returns the same texture, not a fresh copy.
    EXPECT_EQ(lanes, RoadCreator::LaneTexture(10.5f));
    EXPECT_FALSE(renderer->sharedMaterials[1].texture);
    EXPECT_EQ(renderer->sharedMaterials[1].color,
              glm::vec4(0x55 / 255.0f, 0x5a / 255.0f, 0x66 / 255.0f, 1.0f));
}

struct LaneCase {
    float length;
    int height;  // 16 pixels per whole 4-unit dash period, 1 to 128 periods
};

class LaneTextureSize : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LaneTextureSize, OnePatternPerDashPeriod) {
    const auto tex = RoadCreator::LaneTexture(GetParam().length);
    ASSERT_TRUE(tex && tex->HasPixels());
    EXPECT_EQ(tex->width, RoadCreator::LANE_TEXTURE_WIDTH);
    EXPECT_EQ(tex->height, GetParam().height);
    EXPECT_TRUE(tex->repeat);
}

// 10.5 / 4 is about 2.6, which becomes 3 whole periods and 48 pixels; 40 / 4 is 10 and gives 160.
// Length 0 still gets one period, and 1e6 is held at 128 periods, 2048 pixels.
INSTANTIATE_TEST_SUITE_P(Cases, LaneTextureSize,
                         ::testing::Values(LaneCase{0.0f, 16}, LaneCase{10.5f, 48}, LaneCase{40.0f, 160},
                                           LaneCase{1e6f, 2048}));

TEST(LaneTexture, DashedLanesSolidEdges) {
    // Along one period: the first half dashes, the second half the gap; edges paint throughout.
    EXPECT_TRUE(RoadCreator::LaneLineAt(1.0f / 3.0f, 0.2f));
    EXPECT_TRUE(RoadCreator::LaneLineAt(2.0f / 3.0f, 0.2f));
    EXPECT_FALSE(RoadCreator::LaneLineAt(1.0f / 3.0f, 0.7f));
    EXPECT_FALSE(RoadCreator::LaneLineAt(0.5f, 0.2f));
    for (float along : {0.2f, 0.7f}) {
        EXPECT_TRUE(RoadCreator::LaneLineAt(0.03f, along));
        EXPECT_TRUE(RoadCreator::LaneLineAt(0.97f, along));
        EXPECT_FALSE(RoadCreator::LaneLineAt(0.0f, along));  // a strip of asphalt outside the line
    }
    const auto tex = RoadCreator::LaneTexture(8.0f);
    auto pixel = [&](int x, int y) { return tex->pixels[(static_cast<size_t>(y) * tex->width + x) * 4]; };
    const int lane = tex->width / 3, mid = tex->width / 2;
    // A length of 8 is two periods, 32 rows, so rows 0 to 15 are the first period: row 2 falls in
    // the dash half and row 12 in the gap half.
    EXPECT_GT(pixel(lane, 2), 200);   // dash
    EXPECT_LT(pixel(lane, 12), 120);  // gap
    EXPECT_LT(pixel(mid, 2), 120);    // asphalt between the lanes
}

TEST_F(SolidRoadTest, BadSegmentsAreReportedAndStillAnswer) {
    ASSERT_TRUE(LoadScene(R"json({ "objects": [
      { "name": "Lone", "components": [ { "type": "SolidRoad", "points": [[1, 2, 3]] }, { "type": "MeshFilter" } ] },
      { "name": "Bare", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 4]] } ] },
      { "name": "Odd", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 4]] },
                                       { "type": "MeshFilter" },
                                       { "type": "MeshRenderer", "materials": [ { "procedural": "zebra" } ] } ] }
    ] })json"));
    engine::LogCapture log;
    auto* lone = Get<SolidRoad>("Lone");
    lone->Init();
    EXPECT_TRUE(log.Contains("SolidRoad: Lone: points: needs at least two control points, has 1"));
    EXPECT_EQ(lone->Length(), 0.0f);
    // A segment that failed to build answers queries by time with the world origin, while EndPoint
    // still uses the one control point.
    EXPECT_EQ(lone->GetPointAtTime(0.5f), glm::vec3(0.0f));
    EXPECT_TRUE(Near(lone->EndPoint(), {1, 2, 3}));
    EXPECT_TRUE(Near(lone->OutDirection(), {0, 0, 1}));

    auto* bare = Get<SolidRoad>("Bare");
    bare->Init();
    EXPECT_TRUE(log.Contains("SolidRoad: Bare: no MeshFilter on the object"));
    // Without a MeshFilter there is nowhere to put the mesh, but the path is built and its queries
    // work.
    EXPECT_TRUE(Near(bare->GetPointAtTime(1.0f), {0, 0, 4}));
    EXPECT_TRUE(SameRotation(bare->GetDirectionAtTime(0.5f), glm::quat(1, 0, 0, 0)));

    Get<SolidRoad>("Odd")->Init();
    EXPECT_TRUE(
        log.Contains("SolidRoad: Odd: MeshRenderer.materials[0].procedural: unknown texture \"zebra\""));
    EXPECT_TRUE(Get<engine::MeshFilter>("Odd")->sharedMesh);
}

TEST_F(SolidRoadTest, BrokenFileIsRefusedNamingTheField) {
    engine::LogCapture log;
    EXPECT_FALSE(LoadScene(R"json({ "objects": [
      { "name": "Road", "components": [ { "type": "Road" } ],
        "children": [ { "name": "Seg", "components": [ { "type": "SolidRoad", "points": 5, "smoth": 0.3 } ] } ] }
    ] })json"));
    EXPECT_TRUE(log.Contains("Scenes/Fixture.json: /Road/Seg:SolidRoad.points: expected an array"));
    EXPECT_TRUE(log.Contains("Scenes/Fixture.json: /Road/Seg:SolidRoad.smoth: unknown field"));
    // One bad component refuses the whole scene, so not even the Road object exists. Both field
    // errors are reported, so checking doesn't stop at the first.
    EXPECT_EQ(engine::SceneManager::ActiveScene()->RootCount(), 0u);
}

}  // namespace
