// What the runner shows on top of the rules: the gates' change pop-ups, the size over its head,
// the level's progress, the camera's shake, and the see-through body.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "core/core_test_support.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/see_through.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "runner/camera_controller.h"
#include "runner/camera_shake.h"
#include "runner/change_popups.h"
#include "runner/girth_follow.h"
#include "runner/level_progress.h"
#include "runner/size_label.h"

namespace {
class FeedbackTest : public CoreTest {};
}  // namespace

TEST_F(FeedbackTest, APopUpRisesInItsGatesColourGoesWithTheRunnerAndFades) {
    auto* root = engine::GameObject::Create("Popups");
    auto* labelObject = engine::GameObject::Create("Label", root);
    auto* label = labelObject->AddComponent<engine::TextMesh>();
    auto* popups = root->AddComponent<ChangePopups>();
    popups->label = label;
    popups->count = 2;
    popups->duration = 1.0f;
    popups->rise = 2.0f;
    popups->height = 3.0f;
    auto* runner = engine::GameObject::Create("Runner");
    Frames(1);
    ASSERT_EQ(ChangePopups::Instance(), popups);
    EXPECT_FALSE(labelObject->ActiveSelf());

    struct Case {
        const char* text;
        bool penalty;
        glm::vec4 color;
    };
    for (const Case c : {Case{"+20", false, popups->bonusColor}, Case{"-15", true, popups->penaltyColor},
                         Case{"x2", false, popups->bonusColor}}) {
        runner->transform()->SetPosition({0.0f, 0.0f, 10.0f});
        popups->Show({1.5f, 0.0f, 10.0f}, c.text, c.penalty, runner);
        // The oldest of the two labels is taken each time.
        engine::TextMesh* shown = nullptr;
        for (auto* t : root->GetComponentsInChildren<engine::TextMesh>(true))
            if (t->gameObject()->ActiveSelf() && t->text == c.text) shown = t;
        ASSERT_TRUE(shown) << c.text;
        runner->transform()->SetPosition({-1.0f, 0.0f, 12.0f});  // on, and sideways
        Frames(30);
        const glm::vec3 at = shown->transform()->Position();
        EXPECT_FLOAT_EQ(at.x, 1.5f) << c.text;  // stays over the gate's lane
        EXPECT_NEAR(at.z, 12.0f, 1e-4f) << c.text;
        EXPECT_GT(at.y, 3.0f) << c.text;
        EXPECT_LT(at.y, 5.0f) << c.text;
        EXPECT_EQ(glm::vec3(shown->color), glm::vec3(c.color)) << c.text;
        Frames(31);
        EXPECT_FALSE(shown->gameObject()->ActiveSelf()) << c.text;
    }
    EXPECT_EQ(root->GetComponentsInChildren<engine::TextMesh>(true).size(), 2u);
}

TEST(SizeLabelRules, TheSizeIsHeightAndGirthInHundredths) {
    EXPECT_EQ(SizeLabel::SizeNumber(0.2f, 0.2f), 40);
    EXPECT_EQ(SizeLabel::SizeNumber(0.59f, 0.2f), 79);  // 0.59 is 58.999996 hundredths in floats
    EXPECT_EQ(SizeLabel::SizeNumber(16.8f, 8.4f), 2520);
}

TEST(LevelProgressRules, TheBarFillsFromTheStartToTheFinish) {
    EXPECT_FLOAT_EQ(LevelProgress::Progress(100.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(LevelProgress::Progress(25.0f, 100.0f), 0.75f);
    EXPECT_FLOAT_EQ(LevelProgress::Progress(-3.0f, 100.0f), 1.0f);  // past the arch
    EXPECT_FLOAT_EQ(LevelProgress::Progress(120.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(LevelProgress::Progress(5.0f, 0.0f), 0.0f);  // no way to go
}

TEST_F(FeedbackTest, AShakeMovesWhatTheCameraDrawsNotWhereItsControllerKeepsIt) {
    auto* target = engine::GameObject::Create("Runner");
    auto* view = engine::GameObject::Create("View");
    view->transform()->SetPosition({0.0f, 7.0f, -7.0f});
    auto* cam = view->AddComponent<engine::Camera>();
    view->AddComponent<CameraController>()->SetTarget(target);
    auto* shake = view->AddComponent<CameraShake>();
    shake->duration = 0.5f;
    Frames(1);
    shake->Shake();
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        target->transform()->SetPosition({0.5f * i, 0.0f, 1.0f * i});
        Frames(1);
        // The controller's rule: the offset to the target, never sideways.
        const glm::vec3 at = view->transform()->Position();
        EXPECT_FLOAT_EQ(at.x, 0.0f);
        EXPECT_NEAR(at.z, -7.0f + 1.0f * i, 1e-4f);
        EXPECT_EQ(cam->Params().position, at + shake->Offset());
        moved = moved || glm::length(shake->Offset()) > 0.01f;
    }
    EXPECT_TRUE(moved);
    Frames(30);
    EXPECT_EQ(shake->Offset(), glm::vec3(0.0f));
    EXPECT_EQ(cam->Params().position, view->transform()->Position());
}

TEST_F(FeedbackTest, TheBodySeeThroughFadesEveryMeshBelowButNotItsLabels) {
    auto* body = engine::GameObject::Create("Runner");
    auto* part = engine::GameObject::Create("Body", body);
    auto* mesh = part->AddComponent<engine::MeshRenderer>();
    mesh->sharedMaterials.resize(2);
    auto* see = body->AddComponent<engine::SeeThrough>();
    see->alpha = 0.25f;
    see->from = 0.5f;
    see->to = 0.3f;
    Frames(1);
    for (const engine::Material& m : mesh->sharedMaterials) {
        EXPECT_TRUE(m.IsSeeThrough());
        EXPECT_TRUE(m.IsBlended());  // drawn with the blended items, after the road and the gates
        EXPECT_FLOAT_EQ(m.seeThroughAlpha, 0.25f);
        EXPECT_EQ(m.seeThroughBand, glm::vec2(0.5f, 0.3f));
    }
    engine::Material plain;
    EXPECT_FALSE(plain.IsSeeThrough());
    EXPECT_FALSE(plain.IsBlended());
}

TEST(GirthFollowRules, TheShoulderStaysAtTheTorsosSideAtEveryGirth) {
    GirthFollow arm;  // the base body's: radius 0.42, 2.5 widths more at 100, the shoulder 0.138 out
    arm.gap = 0.138f;
    const struct {
        float morph, side;
    } cases[] = {
        {4.0f, 0.6f},      // the starting girth: where the skin puts its arms
        {-20.0f, 0.348f},  // zero girth (Weight 0): half the torso, the hands still on it
        {100.0f, 1.608f},  // Weight 1
        {-60.0f, 0.138f},  // the death's vanish: never past the axis
    };
    for (const auto& c : cases)
        EXPECT_NEAR(arm.SideAt(c.morph), c.side, 1e-4f) << c.morph;
}
