// The developers' read-out buttons and the level photographs, on a tiny gameplay scene.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <climits>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "core/scene_master.h"
#include "devtools/game_debug.h"
#include "devtools/level_photographer.h"
#include "devtools/level_plan.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_filter.h"
#include "road/solid_road.h"
#include "runner/gem.h"
#include "runner/tall_gate.h"

using engine::SceneManager;

namespace {

// Builds a small asset tree for the tests: a Main scene, three levels that hold just a name, and a
// Gameplay scene with a GameDebug beside it. CoreTest::SetUp has to come first, since oldRoot_,
// WriteAsset and the runtime are its own.
class LevelToolsTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::ifstream in(oldRoot_ + "/Resources/LoadingPanel.json");  // the shipped overlay
        std::stringstream text;
        text << in.rdbuf();
        WriteAsset("Resources/LoadingPanel.json", text.str());
        WriteAsset("Scenes/Main.json", R"({"objects": [{"name": "Main"}]})");
        for (const char* l : {"A", "B", "C"})
            WriteAsset(std::string("Levels/") + l + ".json", std::string(R"({"name": ")") + l + "\"}");
        WriteAsset("Scenes/Gameplay.json", R"({"objects": [
          {"name": "Gameplay", "components": [{"type": "Gameplay", "levels": ["Levels/A", "Levels/B", "Levels/C"]}]},
          {"name": "Debug", "components": [{"type": "GameDebug"}]}]})");
        ASSERT_NE(SceneMaster::Instance(), nullptr);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay", engine::LoadSceneMode::Single));
        Frames(2);
    }
    // A reloaded scene keeps its name but gets another handle, which is how the tests notice a
    // reload. -1 means that no such scene is loaded.
    int GameplayHandle() {
        engine::Scene* s = SceneManager::GetSceneByName("Gameplay");
        return s ? s->Handle() : -1;
    }
    // Searches the scene's root objects afresh on each call, because a reload replaces them. Do
    // not keep the pointer across frames in which a reload may happen. Returns null when the scene
    // or the component is absent.
    GameDebug* Debug() {
        engine::Scene* s = SceneManager::GetSceneByName("Gameplay");
        for (engine::GameObject* g : s ? s->Roots() : std::vector<engine::GameObject*>{})
            if (auto* d = g->GetComponent<GameDebug>()) return d;
        return nullptr;
    }
};

}  // namespace

TEST_F(LevelToolsTest, PrevAndNextStepTheLevelAndReloadTheGameplay) {
    Profile::Instance()->SetLevel(1);
    const int before = GameplayHandle();
    ASSERT_NE(Debug(), nullptr);
    Debug()->Prev();
    EXPECT_EQ(Profile::Instance()->Level(), 0);  // no lower bound
    // The reload is not immediate; it takes effect while these frames run.
    Frames(3);
    EXPECT_NE(GameplayHandle(), before);
    // Needed beside the check above, since -1 for a scene that is gone would also differ from the
    // old handle.
    EXPECT_NE(GameplayHandle(), -1);

    const int again = GameplayHandle();
    // Both steps come before the next frame, and neither may be lost while a reload is pending: 0
    // becomes 2.
    Debug()->Next();
    Debug()->Next();
    EXPECT_EQ(Profile::Instance()->Level(), 2);
    Frames(3);
    EXPECT_NE(GameplayHandle(), again);
}

TEST_F(LevelToolsTest, StepsStayInTheLevelRange) {
    Profile* p = Profile::Instance();
    // Each row holds the starting level, then the results of Next and of Prev. From INT_MAX both
    // give MAX_LEVEL: a level outside the range is brought to the nearest bound, and adding 1 to
    // it directly would overflow.
    for (const auto& [from, next, prev] :
         {std::tuple{Profile::MAX_LEVEL, Profile::MAX_LEVEL, Profile::MAX_LEVEL - 1},
          std::tuple{-Profile::MAX_LEVEL, -Profile::MAX_LEVEL + 1, -Profile::MAX_LEVEL},
          std::tuple{INT_MAX, Profile::MAX_LEVEL, Profile::MAX_LEVEL},
          std::tuple{INT_MIN, -Profile::MAX_LEVEL, -Profile::MAX_LEVEL}}) {
        SCOPED_TRACE(from);
        p->SetLevel(from);
        Debug()->Next();
        EXPECT_EQ(p->Level(), next);
        // Next has changed the level, so the start is set again before Prev.
        p->SetLevel(from);
        Debug()->Prev();
        EXPECT_EQ(p->Level(), prev);
    }
}

// The read-out keeps one size from frame to frame (it used to flip between two).
TEST_F(LevelToolsTest, ReadOutTextKeepsItsSize) {
    GameDebug* d = Debug();
    ASSERT_NE(d, nullptr);
    engine::Screen::Set(540, 960, 160.0f);
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(540, 960);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the font atlas, which NewFrame requires when no renderer has
    // done so. The pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    std::vector<float> heights;
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::NewFrame();
        d->Draw();
        // Read between Draw and Render, while the frame is open and the window exists.
        // FindWindowByName comes from imgui_internal.h.
        heights.push_back(ImGui::FindWindowByName("GameDebug read-out")->CalcFontSize());
        ImGui::Render();
    }
    ImGui::DestroyContext(context);
    // Two hundredths of the screen height in whole pixels: 960 * 2 / 100 gives 19, with the
    // fraction dropped.
    const float line = static_cast<float>(engine::Screen::Height() * 2 / 100);
    for (float height : heights)
        EXPECT_FLOAT_EQ(height, line);
}

TEST_F(LevelToolsTest, ReadOutAndItsSmoothing) {
    // 0.0125 s is 12.5 ms, and 1 / 0.0125 is 80. A frame time of zero has to read as 0 fps instead
    // of being divided by.
    EXPECT_EQ(GameDebug::ReadOut(0.0125f), "12.5 ms (80 fps)");
    EXPECT_EQ(GameDebug::ReadOut(0.0f), "0.0 ms (0 fps)");
    GameDebug* d = Debug();
    ASSERT_NE(d, nullptr);
    Frames(200, 0.02);  // the smoothing settles on a steady 20 ms
    EXPECT_NEAR(d->deltaTime, 0.02f, 1e-4f);
}

TEST_F(LevelToolsTest, PhotographsEveryLevelInOrderThenTheContactSheetAndQuits) {
    EXPECT_EQ(LevelPhotographer::FileName(1), "level_001.png");
    // Three digits are a minimum width, so longer numbers are not cut.
    EXPECT_EQ(LevelPhotographer::FileName(1234), "level_1234.png");
    // Outside the levels 1 to 3 that get photographed, so the check at the end can tell whether
    // the old value came back.
    Profile::Instance()->SetLevel(7);
    std::vector<std::string> written;
    std::vector<int> levels;
    auto shooter = std::make_shared<LevelPhotographer>(
        (dir_ / "shots").string(),
        [&](LevelPhotographer::Picture& p) {
            // Notes which level the profile holds at the moment of the picture, then fills a flat
            // 8 x 8 image whose shade is 50, 100 or 150 according to its turn.
            levels.push_back(Profile::Instance()->Level());
            p.width = p.height = 8;
            p.rgba.assign(8 * 8 * 4, static_cast<uint8_t>(levels.size() * 50));
            return true;
        },
        [&](const std::string& path, const LevelPhotographer::Picture&) {
            written.push_back(std::filesystem::path(path).filename().string());
            return true;
        });
    rt_->AddSystem(shooter);
    // The limit turns a run that does not finish into a failure at the ASSERT below instead of an
    // endless loop.
    for (int i = 0; i < 600 && !shooter->Done(); ++i)
        Frames(1);
    ASSERT_TRUE(shooter->Done());
    // The tiny levels have no road: nothing to draw from above, so no plans.
    EXPECT_EQ(written, (std::vector<std::string>{"level_001.png", "level_002.png", "level_003.png",
                                                 "contact_sheet.png"}));
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Profile::Instance()->Level(), 7);  // put back
    EXPECT_TRUE(rt_->QuitRequested());
}

// A 50-unit road with a hill in its middle, a red gate on the right near the start and a gem on
// the left near the end, drawn 100 x 200 (the plan 80 wide, the height profile beside it).
TEST_F(LevelToolsTest, PlanDrawsTheRoadItsHillAndTheTrackObjectsInTheirColours) {
    auto* level = engine::GameObject::Create("Level");
    auto* segment = engine::GameObject::Create("Segment", level);
    segment->AddComponent<engine::MeshFilter>();
    auto* road = segment->AddComponent<RoadCreator::SolidRoad>();
    road->Geometry().smooth = 0.45f;
    // The road climbs from height 0 to 2 between z 10 and 20, stays level to 30 and is down again
    // at 40. The checks below therefore use z 25 for the top and z 2 for level ground.
    road->Geometry().points = {{0, 0, 0}, {0, 0, 10}, {0, 2, 20}, {0, 2, 30}, {0, 0, 40}, {0, 0, 50}};
    road->CreateRoad();
    auto* gate = engine::GameObject::Create("Gate", level);
    gate->transform()->localPosition = {1.5f, 0.0f, 5.0f};
    // The minus sign makes this a penalty, which is what turns the gate red in the plan.
    gate->AddComponent<TallGate>()->calculation = "-10";
    gate->AddComponent<engine::BoxCollider>()->size = {2.8f, 3.2f, 0.4f};
    auto* gem = engine::GameObject::Create("Gem", level);
    gem->transform()->localPosition = {-1.5f, 0.0f, 45.0f};
    gem->AddComponent<Gem>();

    const LevelPhotographer::Picture plan = DrawLevelPlan(*level, 100, 200);
    ASSERT_EQ(plan.width, 100);
    ASSERT_EQ(plan.height, 200);
    auto px = [&](int x, int y) {
        // Pixels lie row by row from the top, four bytes each; the alpha byte is left out of the
        // comparison.
        const uint8_t* p = &plan.rgba[(static_cast<size_t>(y) * plan.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // x from -3.6 to 3.6 over 80 pixels; z from 0 at the bottom row to 50 at the top.
    auto col = [](float x) { return static_cast<int>((x + 3.6f) * 80.0f / 7.2f + 0.5f); };
    // Row 0 is at the top, so z is counted back from 199: z 5 gives 199 - 20 = 179. Across, x 1.5
    // gives column 57. Adding 0.5 before the cast rounds to the nearest pixel.
    auto row = [](float z) { return 199 - static_cast<int>(z * 199.0f / 50.0f + 0.5f); };
    EXPECT_EQ(px(col(1.5f), row(5.0f)), (std::vector<int>{255, 38, 56})) << "the penalty gate, red";
    EXPECT_EQ(px(col(-1.5f), row(45.0f)), (std::vector<int>{255, 61, 210})) << "the gem";
    // The gate is 2.8 wide around x 1.5 and covers 0.1 to 2.9, so x -1.5 at the same z must show
    // plain road.
    EXPECT_EQ(px(col(-1.5f), row(5.0f)), px(col(0.0f), row(2.0f))) << "bare road beside the gate";
    EXPECT_GT(px(col(0.0f), row(25.0f))[0], px(col(0.0f), row(2.0f))[0]) << "the hill's top drawn lighter";
    // Counts the pixels in the profile's colour in one row, from column 81 to the right edge. The
    // higher the road at that z, the more there are.
    auto profile = [&](float z) {
        int n = 0;
        for (int x = 81; x < 100; ++x)
            n += px(x, row(z)) == std::vector<int>{96, 200, 120};
        return n;
    };
    EXPECT_GT(profile(25.0f), profile(2.0f) + 5) << "the height profile rises on the hill";
    // x -3.5 is still inside the plan, which ends at -3.6, but already off the road.
    EXPECT_NE(px(col(-3.5f), row(25.0f)), px(col(0.0f), row(25.0f))) << "beyond the road's edge";
}

TEST(LevelContactSheet, PicturesInRowsShrunk) {
    LevelPhotographer::Picture p;
    p.width = 8;
    p.height = 4;
    p.rgba.assign(8 * 4 * 4, 200);
    // Halved, the 8 x 4 pictures become 4 x 2 cells. Three of them in two columns need two rows,
    // so the sheet is 20 x 16 and its last cell stays empty.
    const auto sheet = LevelPhotographer::ContactSheet({p, p, p}, 2, 2);
    // two columns of 4 x 2 cells with 4-pixel gaps around them
    EXPECT_EQ(sheet.width, 2 * 4 + 3 * 4);
    EXPECT_EQ(sheet.height, 2 * 2 + 3 * 4);
    // The first cell starts at pixel (4, 4), just inside the gap. The source is one flat shade, so
    // shrinking leaves it at 200.
    EXPECT_EQ(sheet.rgba[(4 * sheet.width + 4) * 4], 200);  // first cell
    EXPECT_EQ(sheet.rgba[0], 40);                           // the gap
}
