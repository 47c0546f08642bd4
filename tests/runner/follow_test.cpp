/*
 * Moves targets by hand and checks where the objects following them end up one frame later. The
 * camera and the bone link both keep the distance they had at the start, but the camera ignores
 * sideways movement while the link copies all three axes. Both measure that distance when they
 * start, so starting positions have to be set first.
 */
#include <gtest/gtest.h>

#include "platform/engine_test_support.h"
#include "runner/camera_controller.h"
#include "runner/connect_bone.h"

namespace {
class FollowTest : public EngineTest {};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST_F(FollowTest, CameraFollowsAllButSidewaysAndKeepsItsDistanceToANewTarget) {
    auto* runner = engine::GameObject::Create("Runner");
    auto* boss = engine::GameObject::Create("Boss");
    boss->transform()->SetPosition({6, 0, 40});
    auto* camObject = engine::GameObject::Create("Camera");
    camObject->transform()->SetPosition({0, 6, -10});
    // Kept inactive until the target is set, so that the camera starts with something to measure
    // its distance from.
    camObject->SetActive(false);
    auto* cam = camObject->AddComponent<CameraController>();
    cam->target = runner;
    camObject->SetActive(true);
    EXPECT_EQ(CameraController::Instance(), cam);

    runner->transform()->SetPosition({3, 1, 5});
    Frames(1);
    ExpectNear(camObject->transform()->Position(), {0, 7, -5});

    // The distance is measured again at the switch: the camera at (0, 7, -5) is 7 above and 45
    // behind the boss at (6, 0, 40). With the boss at (9, 2, 50) that gives y 9 and z 5.
    cam->SetTarget(boss);
    boss->transform()->SetPosition({9, 2, 50});
    Frames(1);
    ExpectNear(camObject->transform()->Position(), {0, 9, 5});  // never sideways, even off-centre

    engine::Destroy(camObject);
    Frames(1);
    EXPECT_EQ(CameraController::Instance(), nullptr);
}

TEST_F(FollowTest, ConnectBoneKeepsItsStartingDistancePlusOffset) {
    auto* bone = engine::GameObject::Create("Bone");
    bone->transform()->SetPosition({1, 2, 3});
    auto* follower = engine::GameObject::Create("Hat");
    follower->transform()->SetPosition({1, 3, 3});
    auto* link = follower->AddComponent<ConnectBone>();
    link->target = bone;
    link->offset = {0, 0.5f, 0};
    // This frame records the gap of 1 above the bone before the bone moves; with the offset of 0.5
    // the follower ends 1.5 above it.
    Frames(1);
    bone->transform()->SetPosition({4, 2, 9});
    Frames(1);
    ExpectNear(follower->transform()->Position(), {4, 3.5f, 9});

    // Without a target the link leaves its object in place.
    auto* loose = engine::GameObject::Create("Loose");
    loose->transform()->SetPosition({7, 7, 7});
    loose->AddComponent<ConnectBone>();
    Frames(2);
    ExpectNear(loose->transform()->Position(), {7, 7, 7});
}
