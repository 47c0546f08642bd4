/*
 * Drives a runner through obstacles, gates and gems built from prefabs and checks what each
 * contact changes: the body's height and weight, the object's collider and visible children, the
 * sounds played and the gem total. A test loads a scene, sets the two sizes, moves the runner
 * along z with RunTo and then reads the state back. Some state outlives a single contact or scene:
 * Gem::Earned is a shared total, and the side on which barriers fall carries over from one Load to
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_const.h"
#include "platform/engine/random.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_burst.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "runner/barrier.h"
#include "runner/bomb.h"
#include "runner/cutter.h"
#include "runner/gem.h"
#include "runner/kicker.h"
#include "runner/player_controller.h"
#include "runner/track_test_support.h"

namespace {

using Keys = std::vector<std::string>;

class ObstaclesTest : public TrackTest {};

// Every track object that reacts to the runner, as it comes in its prefab.
const char* const kTriggers[] = {"TallGate", "WeightGate", "Scaler", "Barrier",
                                 "Bomb",     "Cutter",     "Kicker", "Gem"};

// Runs each prefab twice in one scene: first with an untagged runner crossing it both ways, which
// must leave everything as loaded, then with the tag set. The first half proves the tag is what
// matters, because the body and the path stay the same.
TEST_F(ObstaclesTest, OnlyTheTaggedRunnerSetsATrackObjectOff) {
    for (const char* prefab : kTriggers) {
        SCOPED_TRACE(prefab);
        ASSERT_TRUE(Load({Prefab(prefab, "Thing", 0, 5)}, false));
        SetSizes(0.5f, 0.5f);
        RunTo(10);
        RunTo(0);
        EXPECT_TRUE(Find("Thing")->ActiveSelf());
        if (auto* col = Get<engine::Collider>("Thing")) {
            EXPECT_TRUE(col->Enabled() && col->isTrigger);
        }
        EXPECT_EQ(Played(), Keys{});
        EXPECT_FLOAT_EQ(Body()->Tall(), 0.5f);
        EXPECT_FLOAT_EQ(Body()->Weight(), 0.5f);
        EXPECT_EQ(Gem::Earned, 0);

        // The same body with the tag: taken.
        Runner()->gameObject()->SetTag(GameConst::Data().playertag);
        RunTo(10);
        // One difference is enough, since the objects react in different ways: a gem adds to
        // Earned, a barrier's collider stops being a trigger, a bomb or cutter switches its
        // collider off.
        const bool changed = Body()->Tall() != 0.5f || Body()->Weight() != 0.5f || Gem::Earned != 0 ||
                             !Find("Thing")->ActiveSelf() || !Get<engine::Collider>("Thing")->Enabled() ||
                             !Get<engine::Collider>("Thing")->isTrigger;
        EXPECT_TRUE(changed);
        // The total and the recorded sounds must be cleared here, or the next prefab's untagged
        // half would find the leftovers of this one and fail.
        Gem::Earned = 0;
        device_->ClearOneShots();
    }
}

// The side flips with each barrier hit and is not reset by Load. The hits run B0 left, B1 right,
// B2 left, then B3 right, Bare left, B4 right, where left is negative x. Adding or removing a
// barrier anywhere in the sequence turns every later expectation round.
TEST_F(ObstaclesTest, BarriersFallToAlternateSidesAcrossLevels) {
    // Level 1: three in a row; level 2: one without a body (it still flips the side), then one.
    ASSERT_TRUE(
        Load({Prefab("Barrier", "B0", 0, 4), Prefab("Barrier", "B1", 0, 8), Prefab("Barrier", "B2", 0, 12)}));
    std::vector<float> sides;
    for (const char* name : {"B0", "B1", "B2"}) {
        // The position is read before the hit, because the barrier moves afterwards. Stopping one
        // unit past it leaves the next barrier, four units further on, untouched.
        const float z = Find(name)->transform()->Position().z;
        RunTo(z + 1.0f);
        sides.push_back(Get<engine::Rigidbody>(name)->Velocity().x);
        auto* b = Get<Barrier>(name);
        // A hit turns the barrier from a trigger into a solid body that falls under gravity, on a
        // layer of its own.
        EXPECT_FALSE(b->active);
        EXPECT_FALSE(b->col->isTrigger);
        EXPECT_TRUE(b->rb->useGravity);
        EXPECT_EQ(Find(name)->Layer(), GameConst::Data().brokenLayer);
    }
    EXPECT_LT(sides[0], 0.0f);
    EXPECT_GT(sides[1], 0.0f);
    EXPECT_LT(sides[2], 0.0f);
    EXPECT_EQ(Played(), (Keys{"punch", "punch", "punch"}));

    // Level 2: the first one falls right; one without a body still takes its turn (left).
    const std::string noBody = R"({"name": "Bare", "position": [0, 0.7, 8], "components": [
        {"type": "Barrier", "calculation": "-10"}, {"type": "BoxCollider", "isTrigger": true, "size": [2, 1.4, 0.5]}]})";
    // The box is 1 high and centred at y -0.5, so its top lies at y 0. B4 needs it to come to rest
    // on; the first level does without because only velocities are read there.
    const std::string ground = R"({"name": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [40, 1, 80]}]})";
    ASSERT_TRUE(Load({ground, Prefab("Barrier", "B3", 0, 4), noBody, Prefab("Barrier", "B4", 0, 12)}));
    SetSizes(0.5f, 0.5f);
    RunTo(5.0f);
    EXPECT_GT(Get<engine::Rigidbody>("B3")->Velocity().x, 0.0f);
    RunTo(9.5f);
    EXPECT_FALSE(Get<Barrier>("Bare")->active);
    // B3 met equal sizes and took from the height, so weight was the larger one when Bare took its
    // 10: 0.5 becomes 0.4.
    EXPECT_FLOAT_EQ(Body()->Weight(), 0.4f);  // the larger one then
    // Solid now, and it stands where it was: around it.
    EXPECT_LT(Runner()->transform()->Position().z, 8.0f);
    // Backs off to z 7 and moves aside to x 2. Bare's box is 2 wide and ends at x 1, so the runner
    // gets past before returning to the middle for B4.
    RunTo(7.0f, 2.0f);
    RunTo(10.0f, 2.0f);
    RunTo(13.5f, 0.0f);
    EXPECT_GT(Get<engine::Rigidbody>("B4")->Velocity().x, 0.0f);
    // It topples: two seconds later it lies on the ground, fallen over.
    Frames(120);
    const glm::vec3 at = Find("B4")->transform()->Position();
    // The y part of the up vector is the cosine of the tilt, so below 0.5 means more than 60
    // degrees from upright.
    EXPECT_LT(Find("B4")->transform()->Up().y, 0.5f);
    EXPECT_LT(at.y, 0.4f);  // on its side on the ground
    EXPECT_GT(at.x, 0.5f);
}

// A calculation of -10 takes 0.1 from one size only. Weight 0.4 against height 0.3 loses weight,
// 0.3 against 0.4 loses height, and at 0.3 each the tie goes to height, which drops to 0.2.
TEST_F(ObstaclesTest, BarrierCostsTheLargerSizeAndHeightWhenEqual) {
    const struct Case {
        float weight, tall;
        float weightAfter, tallAfter;
    } cases[] = {
        {0.4f, 0.3f, 0.3f, 0.3f},
        {0.3f, 0.3f, 0.3f, 0.2f},
        {0.3f, 0.4f, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        ASSERT_TRUE(Load({Prefab("Barrier", "B", 0, 5, R"({"Barrier": {"calculation": "-10"}})")}));
        // SetSizes takes the height first, while the cases list the weight first.
        SetSizes(c.tall, c.weight);
        RunTo(7);
        EXPECT_FLOAT_EQ(Body()->Weight(), c.weightAfter);
        EXPECT_FLOAT_EQ(Body()->Tall(), c.tallAfter);
    }
}

// Unlike the barrier, the bomb takes its 0.1 from both sizes at once. The bomb object keeps its
// children: the model is hidden and the effect shown in its place.
TEST_F(ObstaclesTest, BombBlowsUpAndCostsBothSizes) {
    ASSERT_TRUE(Load({Prefab("Bomb", "Bomb", 0, 5, R"({"Bomb": {"calculation": "-10"}})")}));
    SetSizes(0.5f, 0.5f);
    EXPECT_TRUE(Find("Bomb/Model")->ActiveSelf());
    EXPECT_FALSE(Find("Bomb/Fx")->ActiveSelf());
    RunTo(10);
    EXPECT_FLOAT_EQ(Body()->Weight(), 0.4f);
    EXPECT_FLOAT_EQ(Body()->Tall(), 0.4f);
    EXPECT_FALSE(Find("Bomb/Model")->ActiveSelf());
    EXPECT_TRUE(Find("Bomb/Fx")->ActiveSelf());
    for (const char* part : {"Bomb/Fx/Fire", "Bomb/Fx/Smoke"})
        EXPECT_TRUE(Get<engine::ParticleBurst>(part)->IsPlaying()) << part;
    EXPECT_FALSE(Get<Bomb>("Bomb")->col->Enabled());
    // Crossing the same spot again must cost nothing and play no second explosion, which holds
    // because the collider is off by then.
    RunTo(0);
    EXPECT_EQ(Played(), Keys{"explosion"});
    EXPECT_FLOAT_EQ(Body()->Tall(), 0.4f);
}

TEST_F(ObstaclesTest, CutterWaitsForABodyThenCutsAndDropsThePiece) {
    // A tagged runner without a body passes: the cutter stays armed.
    ASSERT_TRUE(
        Load({Prefab("Cutter", "Cutter", 0, 5, R"({"Cutter": {"calculation": "-20"}})")}, true, false));
    RunTo(10);
    EXPECT_TRUE(Get<Cutter>("Cutter")->col->Enabled());
    EXPECT_FALSE(Find("Cutter/Piece")->ActiveSelf());
    EXPECT_EQ(Played(), Keys{});

    // A fresh load with a body, the only thing that differs from the pass above, now sets the
    // cutter off.
    ASSERT_TRUE(Load({Prefab("Cutter", "Cutter", 0, 5, R"({"Cutter": {"calculation": "-20"}})")}));
    SetSizes(0.5f, 0.5f);
    // Taken before the run, since the piece starts to fall once it is cut.
    const float y0 = Find("Cutter/Piece")->transform()->Position().y;
    // Capturing starts after Load, so only messages from the run itself are counted.
    engine::LogCapture log;
    RunTo(10);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "cut"), 1);
    // A calculation of -20 takes 0.2 from the height: 0.5 becomes 0.3.
    EXPECT_FLOAT_EQ(Body()->Tall(), 0.3f);
    EXPECT_FALSE(Get<Cutter>("Cutter")->col->Enabled());
    EXPECT_EQ(Played(), Keys{"tearing"});
    auto* piece = Get<engine::SkinnedMeshRenderer>("Cutter/Piece");
    ASSERT_TRUE(piece->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(piece->GetBlendShapeWeight(0), 12.0f);
    EXPECT_EQ(piece->MaterialFor(0).color, glm::vec4(1, 0, 1, 1));
    // Placed half a unit behind where the body met the blade, at its own height; then it drops.
    const glm::vec3 at = piece->transform()->Position();
    EXPECT_NEAR(at.x, 0.0f, 0.45f);
    EXPECT_LT(at.z, 5.0f);
    // Only an upper bound, because the piece may already have dropped a little by the time the run
    // ends at z 10.
    EXPECT_LE(at.y, y0 + 1e-3f);
    Frames(60);
    EXPECT_LT(piece->transform()->Position().y, y0 - 0.3f);
}

// The gems stand at z 3, 5 and so on up to 15, and each is worth 5. The way back crosses them all
// again, so a gem that could be taken twice would push the total past 35.
TEST_F(ObstaclesTest, SevenGemsEarnThirtyFive) {
    std::vector<std::string> gems;
    for (int i = 0; i < 7; ++i)
        gems.push_back(Prefab("Gem", "Gem" + std::to_string(i), 0, 3.0f + 2.0f * static_cast<float>(i)));
    ASSERT_TRUE(Load(gems));
    RunTo(20);
    RunTo(0);
    EXPECT_EQ(Gem::Earned, 35);
    EXPECT_EQ(Played(), Keys(7, "collect"));
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Gem" + std::to_string(i);
        EXPECT_FALSE(Find(name + "/Model")->ActiveSelf());
        EXPECT_TRUE(Find(name + "/Fx")->ActiveSelf());
    }
}

// The second kicker is met in mid-air: it is used up, its collider going off, yet starts no new
// jump. The count therefore stays at 1 while the jump goes on.
TEST_F(ObstaclesTest, KickerLaunchesAJumpOnceAndNotDuringOne) {
    const std::string ground = R"({"name": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [20, 1, 40]}]})";
    ASSERT_TRUE(Load({ground, Prefab("Kicker", "K0", 0, 4), Prefab("Kicker", "K1", 0, 6)}));
    auto* controller = Runner()->gameObject()->AddComponent<PlayerController>();
    // A low, slow hop, so the second ramp is met in the air.
    controller->jumpVelocity = 1.0f;
    // Time in the air is 2v / g, here 2 * 1 / 0.5 = 4 seconds. Both values must be set before the
    // run reaches K0, where the jump begins.
    controller->jumpGravity = 0.5f;
    int jumps = 0;
    controller->startJumpEvent.AddListener([&] { ++jumps; });
    RunTo(4.5f);
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(controller->jumping);
    EXPECT_FALSE(Get<Kicker>("K0")->col->Enabled());
    RunTo(8);
    EXPECT_TRUE(controller->jumping);
    EXPECT_FALSE(Get<Kicker>("K1")->col->Enabled());
    EXPECT_EQ(jumps, 1);
}

// Each object is built with just its component and a trigger box. It must report all its absent
// parts in a single warning and still apply its calculation to the runner.
TEST_F(ObstaclesTest, MissingPartsWarnOnceAndTheObjectStillWorks) {
    const struct Case {
        const char* name;
        std::string object;
        const char* missing;
    } cases[] = {
        {"gate", R"({"type": "TallGate", "calculation": "+10"})", "calculationTextMesh, red, blue"},
        {"scaler", R"({"type": "Scaler", "calculationTall": "+10"})", "model, fx"},
        {"bomb", R"({"type": "Bomb", "calculation": "+10"})", "model, fx"},
        {"cutter", R"({"type": "Cutter", "calculation": "+10"})", "fx"},
        {"barrier", R"({"type": "Barrier", "calculation": "+10"})",
         "leftDirection, rightDirection, Rigidbody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts before Load so that warnings given while the scene is loading are caught as well.
        engine::LogCapture log;
        ASSERT_TRUE(Load({R"({"name": "Bare", "position": [0, 1, 5], "components": [)" + c.object +
                          R"(, {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 0.5]}]})"}));
        SetSizes(0.5f, 0.5f);
        Frames(3);
        std::vector<engine::LogLine> lines;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        for (const engine::LogLine& line : log.Lines())
            if (line.text.rfind("Player:", 0) != 0) lines.push_back(line);  // the test body has no rig
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        // With "missing " in front and the semicolon behind, the whole list has to match; one name
        // more or fewer fails.
        EXPECT_NE(lines[0].text.find(std::string("missing ") + c.missing + ";"), std::string::npos)
            << lines[0].text;
        RunTo(10);
        // All five cases end alike, since +10 raises the height from 0.5 to 0.6. The barrier
        // changes one size only, and the equal sizes set above make it pick the height.
        EXPECT_FLOAT_EQ(Body()->Tall(), 0.6f);
    }
}

}  // namespace
