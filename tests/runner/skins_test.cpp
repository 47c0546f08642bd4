/*
 * Puts the shop's skins through the same body checks: each is worn under a new runner, grown, run
 * and sent through its animation states. The list and the models come from ShopManager, so a skin
 * added to the list is covered without a change here. Wear builds the capsule object and returns
 * the Player on the model; the test then steps frames and reads meshes, limbs and animator.
 * Preview pictures are checked apart, without a body.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/shop_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/prefab.h"
#include "platform/log/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "runner/player.h"
#include "runner/runner_test_support.h"
#include "runner/spline_controller.h"

namespace {

// The default step of Frames(); the tween's frame count holds for that step alone.
constexpr double kDt = 1.0 / 60.0;
const int kTweenFrames = static_cast<int>(Player::tweenTime / kDt) + 2;

// Every skin of the shop, worn as the player loader wears it: under the running object's capsule.
class SkinsTest : public RunnerTest {
  protected:
    const std::vector<std::string>& Skins() { return ShopManager::Instance()->Data().skinList; }
    // Gives null if the shop has no model for the name. The capsule is in place before the body is
    // instantiated beneath it, and the plain GetComponent means the Player must sit on the model's
    // root.
    Player* Wear(const std::string& skin) {
        auto model = ShopManager::Instance()->GetSkinModel(skin);
        if (!model) return nullptr;
        auto* runner = engine::GameObject::Create("Runner");
        runner->AddComponent<engine::CharacterController>();
        return engine::Instantiate(*model, runner)->GetComponent<Player>();
    }
    // The widest half-extent among the current meshes, so that a blend shape's effect on the
    // bounds can be compared.
    static float Width(const Player* p) {
        float w = 0.0f;
        for (size_t i = 0; i < p->skinnedMeshes.size(); ++i)
            if (auto* m = p->skinnedMeshes[i]) w = std::max(w, m->CurrentMesh()->bounds.extents.x);
        return w;
    }
};

}  // namespace

TEST_F(SkinsTest, TheShopListsAtLeastTwelveDistinctSkinsDefaultFirst) {
    ASSERT_GE(Skins().size(), 12u);
    EXPECT_EQ(Skins().front(), ShopManager::DEFAULT_SKIN);
    // A set drops duplicates, so equal sizes mean distinct names.
    EXPECT_EQ(std::set<std::string>(Skins().begin(), Skins().end()).size(), Skins().size());
}

TEST_F(SkinsTest, EverySkinIsACompleteBodyThatGrowsStretchesAndRuns) {
    for (const std::string& skin : Skins()) {
        SCOPED_TRACE(skin);
        engine::LogCapture log;
        Player* p = Wear(skin);
        ASSERT_TRUE(p);
        Frames(2);
        // loads and starts without a complaint (missing objects, blend shapes, bad fields)
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
        EXPECT_EQ(p->gameObject()->Name(), skin);
        ASSERT_TRUE(p->splineController);
        ASSERT_TRUE(p->Head());
        EXPECT_TRUE(p->Head()->isKinematic);
        EXPECT_EQ(p->Head()->gameObject()->Parent(), p->splineController->gameObject());  // rides on the rig
        ASSERT_FALSE(p->skinnedMeshes.empty());
        for (size_t i = 0; i < p->skinnedMeshes.size(); ++i) {
            engine::SkinnedMeshRenderer* m = p->skinnedMeshes[i];
            ASSERT_TRUE(m);
            EXPECT_GE(m->BlendShapeCount(), 1) << m->gameObject()->Path();
        }
        ASSERT_TRUE(p->Animator());
        EXPECT_TRUE(p->Animator()->IsInState("idle"));

        // girth widens every body mesh; the rig lifts the head
        const float width = Width(p);
        const float headY = p->Head()->transform()->Position().y;
        // From the base 0.2 both sizes go to 0.6; started in the same frame, their tweens end
        // together.
        p->CalculateWeight("*3");
        p->CalculateTall("*3");
        Frames(kTweenFrames);
        EXPECT_GT(Width(p), width * 1.5f);
        EXPECT_GT(p->Head()->transform()->Position().y, headY + 0.5f);

        // limbs swing when running
        engine::GameObject* root = p->gameObject();
        engine::GameObject* arm = root->Find("Spine/ArmL");
        engine::GameObject* leg = root->Find("LegR");
        ASSERT_TRUE(arm && leg);
        p->Animator()->SetTrigger("run");
        Frames(10);
        const glm::quat arm0 = arm->transform()->localRotation, leg0 = leg->transform()->localRotation;
        float armSwing = 1.0f, legSwing = 1.0f;  // cosines of half the widest turn over a stride
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            // abs because q and -q are the same rotation; without it a sign flip would pass for a
            // wide swing.
            armSwing = std::min(armSwing, std::abs(glm::dot(arm0, arm->transform()->localRotation)));
            legSwing = std::min(legSwing, std::abs(glm::dot(leg0, leg->transform()->localRotation)));
        }
        // A cosine of 0.9 is a half angle of about 26 degrees, so the limb has to turn by more
        // than about 52.
        EXPECT_LT(armSwing, 0.9f);
        EXPECT_LT(legSwing, 0.9f);

        // the states the loader and the finale ask for
        for (const char* trigger : {"jump", "idle", "kick", "run", "fall"}) {
            p->Animator()->SetTrigger(trigger);
            Frames(1);
            EXPECT_TRUE(p->Animator()->IsInState(trigger)) << trigger;
        }
        // Destroys the runner above the body, capsule included, so that the next skin starts
        // without it.
        engine::Destroy(root->Parent());
        Frames(1);
    }
}

TEST_F(SkinsTest, EverySkinHasItsPreviewPicture) {
    for (const std::string& skin : Skins()) {
        SCOPED_TRACE(skin);
        engine::TexturePtr t = ShopManager::Instance()->GetSkinPreview(skin);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, 256);
        EXPECT_EQ(t->height, 256);
    }
}
