#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/screen.h"
#include "platform/engine_test_support.h"
#include "platform/render/camera.h"
#include "platform/render/projection.h"

using namespace engine;

namespace {
class CameraTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        oldW_ = Screen::Width(), oldH_ = Screen::Height();
        Screen::Set(540, 960, 160.0f);
    }
    void TearDown() override {
        Screen::Set(oldW_, oldH_, 160.0f);
        EngineTest::TearDown();
    }
    int oldW_ = 0, oldH_ = 0;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}
}  // namespace

TEST_F(CameraTest, ScreenToWorldPointMapsPointerPixelsOntoTheViewAtADepth) {
    GameObject* g = GameObject::Create("Cam");
    g->transform()->localPosition = {1.0f, 5.0f, -10.0f};
    g->transform()->localRotation = EulerDegrees({20.0f, 30.0f, 0.0f});
    auto* cam = g->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    const float t = std::tan(glm::radians(30.0f));
    const float aspect = 540.0f / 960.0f;
    struct Case {
        const char* what;
        glm::vec3 screen;  // pointer pixels, origin bottom-left; z the depth
        glm::vec3 local;   // where it lands in the camera's own space
    } cases[] = {
        {"centre on the axis", {270, 480, 10}, {0, 0, 10}},
        {"top centre", {270, 960, 10}, {0, 10 * t, 10}},
        {"bottom centre", {270, 0, 10}, {0, -10 * t, 10}},
        {"right middle", {540, 480, 10}, {10 * t * aspect, 0, 10}},
        {"bottom-left corner", {0, 0, 4}, {-4 * t * aspect, -4 * t, 4}},
        {"depth 0: the camera", {100, 700, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        glm::vec3 world = cam->ScreenToWorldPoint(c.screen);
        ExpectNear(world, g->transform()->TransformPoint(c.local), c.what);
        if (c.screen.z > 0.0f) ExpectNear(cam->WorldToScreenPoint(world), c.screen, c.what);
        // the renderer's projection puts the point on the same pixel (it counts rows from the top)
        glm::mat4 view = cam->Params().View();
        glm::mat4 proj = cam->Params().Projection(cam->Aspect());
        glm::vec3 drawn = engine::WorldToScreenPoint(view, proj, world, {540.0f, 960.0f});
        if (c.screen.z > 0.0f) {
            EXPECT_NEAR(drawn.x, c.screen.x, 1e-2f) << c.what;
            EXPECT_NEAR(960.0f - drawn.y, c.screen.y, 1e-2f) << c.what;
        }
    }
}

TEST_F(CameraTest, ScreenPointsHonourTheCameraViewport) {
    GameObject* g = GameObject::Create("Cam");
    auto* cam = g->AddComponent<Camera>();
    cam->viewport = {0.5f, 0.0f, 0.5f, 0.5f};  // the top-right quarter (fractions from the top-left)
    // that quarter's centre, in bottom-left pointer pixels, is on the camera's axis
    ExpectNear(cam->ScreenToWorldPoint({405, 720, 3}), {0, 0, 3}, "viewport centre");
    const float t = std::tan(glm::radians(cam->fieldOfView * 0.5f));
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 1}), {t * cam->Aspect(), t, 1}, "viewport top-right");
    ExpectNear(cam->WorldToScreenPoint({0, 0, 3}), {405, 720, 3}, "back to the quarter's centre");
    EXPECT_FLOAT_EQ(cam->Aspect(), 270.0f / 480.0f);
}

TEST_F(CameraTest, ACameraIsLitByTheLightOverItsLayersThatLightsTheFewest) {
    // The level's sun over everything, a shop preview's own light over its layer only.
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    auto* preview = GameObject::Create("PreviewLight")->AddComponent<Light>();
    preview->cullingMask = 1 << 5;
    const struct {
        const char* camera;
        uint32_t mask;
        Light* lit;
    } cases[] = {
        {"the level's view", 0xFFFFFFFFu, sun},
        {"the preview camera", 1u << 5, preview},
        {"a view of layers 0 and 5", (1u << 5) | 1u, sun},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Light::For(c.mask), c.lit) << c.camera;
    sun->cullingMask = 1;  // no light over every layer the view sees: the first one
    EXPECT_EQ(Light::For(0xFFFFFFFFu), Light::Main());
}
