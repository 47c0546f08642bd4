/*
 * Loads small JSON scenes and checks what the road components make of them: length and segment
 * list, visible scenery, themes, chaining, and fog and camera settings. Each test loads through
 * RoadSceneTest, then either runs one frame so that the components start by themselves or calls a
 * road method directly. Results are read back from the live objects by path. Random numbers and
 * render settings are global, so the tests that depend on them seed or reset them first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/random.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_settings.h"
#include "road/environment_part.h"
#include "road/environment_settings.h"
#include "road/road.h"
#include "road/road_test_support.h"
#include "road/solid_road.h"

namespace {

using RoadCreator::EnvironmentPart;
using RoadCreator::EnvironmentTheme;
using RoadCreator::Road;
using RoadCreator::RoadPart;
using RoadCreator::SolidRoad;

class RoadTest : public RoadSceneTest {};

// ---- Level start ------------------------------------------------------------------------------

TEST_F(RoadTest, StartBuildsEverySegmentAndHidesSceneryAfterTheSecond) {
    // Straights of 21, 40 and 15 samples: 10.5 + 20 + 7.5.
    ASSERT_TRUE(LoadScene(R"json({ "objects": [
      { "name": "Road", "components": [ { "type": "Road" } ], "children": [
        { "name": "A", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 10]] }, { "type": "MeshFilter" } ],
          "children": [ { "name": "Scenery", "components": [ { "type": "EnvironmentPart" } ] } ] },
        { "name": "Off", "active": false, "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 50]] } ] },
        { "name": "B", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 19.5]] }, { "type": "MeshFilter" } ],
          "children": [ { "name": "Scenery", "components": [ { "type": "EnvironmentPart" } ] } ] },
        { "name": "C", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 7]] }, { "type": "MeshFilter" } ],
          "children": [ { "name": "Scenery", "components": [ { "type": "EnvironmentPart" } ] } ] }
      ] }
    ] })json"));
    auto* road = Get<Road>("Road");
    EXPECT_EQ(road->theme, EnvironmentTheme::PurpleCity);
    Frames(1);

    // A straight of 10 gives 21 samples at 0.5 apart, both ends counted, and the length is samples
    // times spacing. Each segment therefore adds 0.5 beyond its span: 10 + 19.5 + 7 is 36.5, yet
    // the road reports 38.
    EXPECT_FLOAT_EQ(road->Length(), 38.0f);
    ASSERT_EQ(road->roadParts.size(), 3u);  // the inactive segment is not part of the road
    EXPECT_EQ(road->roadParts[0], Get<RoadPart>("Road/A"));
    // Off stands between A and B in the scene, so C at index 2 shows that the list follows child
    // order and leaves no gap for the inactive segment.
    EXPECT_EQ(road->roadParts[2], Get<RoadPart>("Road/C"));
    for (const char* seg : {"Road/A", "Road/B", "Road/C"}) {
        EXPECT_TRUE(Get<SolidRoad>(seg)->Initialized) << seg;
        EXPECT_TRUE(Get<engine::MeshFilter>(seg)->sharedMesh) << seg;
    }
    EXPECT_FALSE(Get<SolidRoad>("Road/Off")->Initialized);
    // C's scenery is counted although it ends up hidden: hiding a block doesn't take it off the
    // list.
    EXPECT_EQ(road->environmentParts.size(), 3u);
    EXPECT_TRUE(Find("Road/A/Scenery")->ActiveSelf());
    EXPECT_TRUE(Find("Road/B/Scenery")->ActiveSelf());
    EXPECT_FALSE(Find("Road/C/Scenery")->ActiveSelf());
}

// ---- Themes -----------------------------------------------------------------------------------

class RoadThemeTest : public RoadSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoadThemeTest, EachBlockShowsExactlyTheThemesObject) {
    const int theme = GetParam();
    ASSERT_TRUE(LoadScene(R"json({ "objects": [
      { "name": "Road", "components": [ { "type": "Road", "theme": )json" +
                          std::to_string(theme) + R"json( } ], "children": [
        { "name": "Seg", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 10]] } ] },
        { "name": "Five", "components": [ { "type": "EnvironmentPart", "themes": ["T0", "T1", "T2", "T3", "T4"] } ],
          "children": [ { "name": "T0" }, { "name": "T1" }, { "name": "T2", "active": false }, { "name": "T3" }, { "name": "T4" } ] },
        { "name": "Two", "active": false,
          "components": [ { "type": "EnvironmentPart", "themes": ["T0", "T1"] } ],
          "children": [ { "name": "T0" }, { "name": "T1" } ] }
      ] }
    ] })json"));
    Frames(1);
    // T2 starts inactive and the others active, so theme 2 passes only if the block switches its
    // own object on as well as the rest off.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Find("Road/Five/T" + std::to_string(i))->ActiveSelf(), i == theme) << i;
    // An inactive block is themed too; with the theme beyond its list it shows nothing.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Find("Road/Two/T" + std::to_string(i))->ActiveSelf(), i == theme) << i;
}

// The five values match the five entries of Five. For Two, 0 and 1 pick an entry, while 2, 3 and 4
// lie past its list.
INSTANTIATE_TEST_SUITE_P(AllThemes, RoadThemeTest, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(RoadTest, RandomThemeIsNeverWater) {
    ASSERT_TRUE(
        LoadScene(R"json({ "objects": [ { "name": "Road", "components": [ { "type": "Road" } ] } ] })json"));
    auto* road = Get<Road>("Road");
    engine::Random::Seed(7);
    std::set<EnvironmentTheme> seen;
    for (int i = 0; i < 400; ++i) {
        road->RandomTheme();
        seen.insert(road->theme);
    }
    // Comparing whole sets checks both directions: each of the four themes must turn up, and a
    // single draw of anything else fails. At even odds, 400 draws practically can't miss one.
    EXPECT_EQ(seen, (std::set<EnvironmentTheme>{EnvironmentTheme::BlueCity, EnvironmentTheme::PurpleCity,
                                                EnvironmentTheme::Abstract, EnvironmentTheme::ConeAbstract}));
}

// ---- Chaining ---------------------------------------------------------------------------------

TEST_F(RoadTest, ChainingPutsEachSegmentAtTheEndOfTheOneBefore) {
    // A ends at (0, 0, 10) heading +x in its own space; B runs 5 along its own +z.
    ASSERT_TRUE(LoadScene(R"json({ "objects": [
      { "name": "Road", "components": [ { "type": "Road" } ], "children": [
        { "name": "A", "components": [ { "type": "SolidRoad", "points": [[-10, 0, 0], [-10, 0, 10], [0, 0, 10]] } ] },
        { "name": "B", "position": [40, 3, 40], "rotation": [0, 200, 0],
          "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 5]] } ] },
        { "name": "C", "components": [ { "type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 5]] } ] }
      ] }
    ] })json"));
    auto* a = Get<SolidRoad>("Road/A");
    auto* b = Get<SolidRoad>("Road/B");
    auto* c = Get<SolidRoad>("Road/C");
    // Called directly, with no frame run beforehand. The order of placement matters, since C's
    // place depends on where B has just been put.
    Get<Road>("Road")->ValidateLevelPart();

    EXPECT_TRUE(Near(a->transform()->Position(), {0, 0, 0}));  // the first keeps its placement
    // A's last point is (0, 0, 10), so B starts there. The position and the 200 degree turn from
    // the scene are overwritten, not added to.
    EXPECT_TRUE(Near(b->transform()->Position(), {0, 0, 10}));
    EXPECT_TRUE(Near(b->transform()->Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(b->transform()->Up(), {0, 1, 0}));
    // B's own +z now points along +x, so its 5 units lead from (0, 0, 10) to (5, 0, 10).
    EXPECT_TRUE(Near(c->transform()->Position(), {5, 0, 10}));
    EXPECT_TRUE(Near(c->transform()->Forward(), {1, 0, 0}));

    EXPECT_EQ(a->Backward.Get(), nullptr);
    EXPECT_EQ(a->Next.Get(), b);
    EXPECT_EQ(b->Backward.Get(), a);
    EXPECT_EQ(b->Next.Get(), c);
    EXPECT_EQ(c->Backward.Get(), b);
    EXPECT_EQ(c->Next.Get(), nullptr);
}

// ---- Environment settings ---------------------------------------------------------------------

struct CameraCase {
    bool override;
    float fieldOfView;
    glm::vec3 position;
};

class EnvironmentSettingsTest : public RoadSceneTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(EnvironmentSettingsTest, FogAlwaysCameraOnlyWhenAsked) {
    // Render settings outlast a test, so without the reset the second case could pass its fog
    // checks on values left by the first.
    engine::RenderSettings::Reset();
    const CameraCase& c = GetParam();
    ASSERT_TRUE(LoadScene(R"json({ "objects": [
      { "name": "Main", "tag": "MainCamera", "position": [1, 2, 3],
        "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
      { "name": "Env", "components": [ { "type": "EnvironmentSettings", "fog": true, "fogColor": [0.5, 0.25, 1, 1],
                                         "fogMode": 2, "fogStart": 12, "fogEnd": 60, "fogDensity": 0.02,
                                         "overrideCanmeraSettings": )json" +
                          std::string(c.override ? "true" : "false") + R"json( } ],
        "children": [ { "name": "Preset", "position": [0, 8, -12], "rotation": [20, 0, 0],
                        "components": [ { "type": "Camera", "enabled": false, "fieldOfView": 40, "farClip": 300,
                                          "backgroundColor": "#ffcc00", "clearFlags": 1 } ] } ] }
    ] })json"));
    auto* env = Get<RoadCreator::EnvironmentSettings>("Env");
    ASSERT_NE(env, nullptr);
    Frames(1);

    const engine::FogSettings& fog = engine::RenderSettings::Fog();
    EXPECT_TRUE(fog.enabled);
    EXPECT_EQ(fog.mode, engine::FogMode::ExponentialSquared);
    // The scene gives four components and the fog color has three, so alpha is dropped. These
    // values are exact in binary, so plain equality holds.
    EXPECT_EQ(fog.color, glm::vec3(0.5f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(fog.start, 12.0f);
    EXPECT_FLOAT_EQ(fog.end, 60.0f);
    EXPECT_FLOAT_EQ(fog.density, 0.02f);

    auto* main = Get<engine::Camera>("Main");
    EXPECT_EQ(engine::Camera::Main(), main);
    EXPECT_FLOAT_EQ(main->fieldOfView, c.fieldOfView);
    EXPECT_TRUE(Near(main->transform()->Position(), c.position));
    // Without the override the reference stays null, although the child camera is there to be
    // found.
    EXPECT_EQ(env->cameraConfig.Get(), c.override ? Get<engine::Camera>("Env/Preset") : nullptr);
    if (c.override) {
        // Env has no placement of its own, so the preset's local turn and position are also its
        // world ones.
        EXPECT_TRUE(SameRotation(main->transform()->localRotation, engine::EulerDegrees({20, 0, 0})));
        EXPECT_FLOAT_EQ(main->farClip, 300.0f);
        EXPECT_EQ(main->clearFlags, engine::ClearMode::SkyGradient);
        // #ffcc00 is 255, 204, 0, and 204 / 255 is 0.8.
        EXPECT_TRUE(Near(glm::vec3(main->backgroundColor), {1.0f, 0.8f, 0.0f}));
    } else {
        // Main sets no far clip, so 1000 is the camera's default; 300 here would mean that the
        // preset had leaked in.
        EXPECT_FLOAT_EQ(main->farClip, 1000.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentSettingsTest,
                         ::testing::Values(CameraCase{false, 60.0f, {1, 2, 3}},
                                           CameraCase{true, 40.0f, {0, 8, -12}}));

}  // namespace
