// The developers' read-out buttons and the level photographs, on a tiny gameplay scene.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "core/scene_master.h"
#include "devtools/game_debug.h"
#include "devtools/level_photographer.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"

using engine::SceneManager;

namespace {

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
    int GameplayHandle() {
        engine::Scene* s = SceneManager::GetSceneByName("Gameplay");
        return s ? s->Handle() : -1;
    }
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
    Frames(3);
    EXPECT_NE(GameplayHandle(), before);
    EXPECT_NE(GameplayHandle(), -1);

    const int again = GameplayHandle();
    Debug()->Next();
    Debug()->Next();
    EXPECT_EQ(Profile::Instance()->Level(), 2);
    Frames(3);
    EXPECT_NE(GameplayHandle(), again);
}

TEST_F(LevelToolsTest, ReadOutAndItsSmoothing) {
    EXPECT_EQ(GameDebug::ReadOut(0.0125f), "12.5 ms (80 fps)");
    EXPECT_EQ(GameDebug::ReadOut(0.0f), "0.0 ms (0 fps)");
    GameDebug* d = Debug();
    ASSERT_NE(d, nullptr);
    Frames(200, 0.02);  // the smoothing settles on a steady 20 ms
    EXPECT_NEAR(d->deltaTime, 0.02f, 1e-4f);
}

TEST_F(LevelToolsTest, PhotographsEveryLevelInOrderThenTheContactSheetAndQuits) {
    EXPECT_EQ(LevelPhotographer::FileName(1), "level_001.png");
    EXPECT_EQ(LevelPhotographer::FileName(1234), "level_1234.png");
    Profile::Instance()->SetLevel(7);
    std::vector<std::string> written;
    std::vector<int> levels;
    auto shooter = std::make_shared<LevelPhotographer>(
        (dir_ / "shots").string(),
        [&](LevelPhotographer::Picture& p) {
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
    for (int i = 0; i < 600 && !shooter->Done(); ++i)
        Frames(1);
    ASSERT_TRUE(shooter->Done());
    EXPECT_EQ(written, (std::vector<std::string>{"level_001.png", "level_002.png", "level_003.png",
                                                 "contact_sheet.png"}));
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Profile::Instance()->Level(), 7);  // put back
    EXPECT_TRUE(rt_->QuitRequested());
}

TEST(LevelContactSheet, PicturesInRowsShrunk) {
    LevelPhotographer::Picture p;
    p.width = 8;
    p.height = 4;
    p.rgba.assign(8 * 4 * 4, 200);
    const auto sheet = LevelPhotographer::ContactSheet({p, p, p}, 2, 2);
    // two columns of 4 x 2 cells with 4-pixel gaps around them
    EXPECT_EQ(sheet.width, 2 * 4 + 3 * 4);
    EXPECT_EQ(sheet.height, 2 * 2 + 3 * 4);
    EXPECT_EQ(sheet.rgba[(4 * sheet.width + 4) * 4], 200);  // first cell
    EXPECT_EQ(sheet.rgba[0], 40);                           // the gap
}
