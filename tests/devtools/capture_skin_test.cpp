#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "devtools/capture_skin.h"
#include "platform/engine/game_object.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "runner/player.h"

namespace {

// A small store of three models and one name without a model; pixels come from a fake reader and
// pictures go to a recorder, so the routine runs headless.
class CaptureSkinTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        WriteAsset("Resources/ShopData.json", R"({"skinList": ["Zed", "Amy", "Ghost", "Bob"]})");
        for (const char* s : {"Zed", "Amy", "Bob"})
            WriteAsset(std::string("Resources/Skins/") + s + ".json",
                       std::string(R"({"name": ")") + s + R"(", "components": [{"type": "Player"}]})");
        oldData_ = Profile::PersistentDataPath();
        Profile::SetPersistentDataPath((dir_ / "data").string());
    }
    void TearDown() override {
        CaptureSkin::TestIo() = {};
        Profile::SetPersistentDataPath(oldData_);
        CoreTest::TearDown();
    }
    // The capture rig as the CaptureSkins scene has it; the target is made here, as the renderer
    // would on its first frame.
    CaptureSkin* Rig() {
        auto* camObject = engine::GameObject::Create("Capture Camera");
        auto* cam = camObject->AddComponent<engine::Camera>();
        cam->targetSize = {4, 2};
        cam->targetTexture = std::make_shared<engine::RenderTarget>(4, 2);
        stage_ = engine::GameObject::Create("Stage");
        auto* capture = stage_->AddComponent<CaptureSkin>();
        capture->savePath = "Shots";
        capture->cam = cam;
        return capture;
    }
    void FakeRenderer() {
        CaptureSkin::TestIo().read = [this](const engine::RenderTarget& t, std::vector<uint8_t>& rgba, int& w,
                                            int& h) {
            w = t.Width();
            h = t.Height();
            rgba.assign(static_cast<size_t>(w * h * 4), 200);
            // what the camera sees at that moment: the shown instances under the stage
            std::string shown;
            for (size_t i = 0; i < stage_->ChildCount(); ++i)
                if (stage_->Child(i)->ActiveSelf()) shown += stage_->Child(i)->Name();
            shownAtCapture_.push_back(shown);
            return true;
        };
        CaptureSkin::TestIo().write = [this](const std::string& path, const std::vector<uint8_t>& rgba, int w,
                                             int h) {
            EXPECT_EQ(rgba.size(), static_cast<size_t>(w * h * 4));
            written_.push_back(path);
            return true;
        };
    }

    engine::GameObject* stage_ = nullptr;
    std::vector<std::string> written_;
    std::vector<std::string> shownAtCapture_;
    std::string oldData_;
};

}  // namespace

TEST_F(CaptureSkinTest, EverySkinWithAModelGivesOnePictureNamedAfterItInListOrder) {
    FakeRenderer();
    engine::LogCapture log;
    Rig();
    Frames(12);
    const std::string dir = (dir_ / "data" / "Shots").string();
    EXPECT_EQ(written_, (std::vector<std::string>{dir + "/Zed.png", dir + "/Amy.png", dir + "/Bob.png"}));
    // each picture shows its own skin alone: the ones before are hidden by then
    EXPECT_EQ(shownAtCapture_, (std::vector<std::string>{"Zed", "Amy", "Bob"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir));  // made when missing
    // the diagnostic line per skin, hidden afterwards; the name without a model is skipped with a warning
    for (const char* line : {"Zed, false", "Amy, false", "Ghost, false", "Bob, false"})
        EXPECT_EQ(log.Count(engine::LogLevel::Error, line), 1) << line;
    EXPECT_TRUE(log.Contains("CaptureSkin: skin 'Ghost' has no model"));
    ASSERT_EQ(stage_->ChildCount(), 3u);
    for (size_t i = 0; i < stage_->ChildCount(); ++i) {
        EXPECT_FALSE(stage_->Child(i)->ActiveSelf());
        // the girth got its "+10" before the picture
        EXPECT_FLOAT_EQ(stage_->Child(i)->GetComponent<Player>()->Weight(), 0.3f);
    }
}

TEST_F(CaptureSkinTest, AHeadlessRunWarnsAndWritesNothing) {
    CaptureSkin::TestIo().write = [this](const std::string& path, const std::vector<uint8_t>&, int, int) {
        written_.push_back(path);
        return true;
    };
    engine::LogCapture log;
    Rig();
    Frames(12);
    EXPECT_TRUE(written_.empty());
    EXPECT_EQ(stage_->ChildCount(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "CaptureSkin: no renderer with pixels (headless run): no skin pictures written"),
              1);
}

TEST_F(CaptureSkinTest, ACaptureCameraThatDrawsIntoNoTextureWritesNothing) {
    FakeRenderer();
    CaptureSkin* capture = Rig();
    capture->cam->targetTexture.reset();
    capture->cam->targetSize = {0, 0};
    engine::LogCapture log;
    Frames(12);
    EXPECT_TRUE(written_.empty());
    EXPECT_TRUE(log.Contains("draws into no texture"));
}
