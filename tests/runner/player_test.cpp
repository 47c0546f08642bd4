/*
 * Checks how the runner's body turns calculation strings into height and girth, and what follows:
 * tweens of the rig and the blend shape, the fit of the capsule, death and its report. The fixture
 * instantiates the runner prefab on a floor and steps two frames; a test then starts a calculation
 * and advances in whole frames to just before or after a tween's end. The value changes at the
 * call, while the shown size follows over Player::tweenTime. Death also shows in the static
 * FinishLine::stop and PlayerController::CanSwipe.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/prefab.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/log/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "runner/finish_line.h"
#include "runner/level_end_reports.h"
#include "runner/player.h"
#include "runner/player_controller.h"
#include "runner/runner_test_support.h"
#include "runner/spline_controller.h"

namespace {

// Must equal the default step of Frames(), or the frame counts below no longer stand for
// tweenTime.
constexpr double kDt = 1.0 / 60.0;
// Frames covering a whole size tween, and a frame less than one.
const int kTweenFrames = static_cast<int>(Player::tweenTime / kDt) + 2;
// The two counts lie three frames apart, so stepping their difference after kShortOfTween carries
// a tween from unfinished to done.
const int kShortOfTween = static_cast<int>(Player::tweenTime / kDt) - 1;

class PlayerTest : public RunnerTest {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Floor();
        auto prefab = engine::Prefab::Load("Prefabs/Runner");
        ASSERT_TRUE(prefab);
        runner = engine::Instantiate(*prefab);
        player = runner->GetComponentInChildren<Player>();
        ASSERT_TRUE(player);
        Frames(2);
    }
    // The shown height after mapping, not the value itself: once settled it is value x 1.2 - 0.2,
    // so the starting 0.2 stands at 0.04.
    float Rig() const { return player->splineController->tall; }
    // The girth morph of the first body mesh: once settled, weight x 120 - 20, so 0.2 gives 4 and
    // 0.4 gives 28.
    float Morph() const { return player->GetBone()->GetBlendShapeWeight(0); }
    static int DeathsReported() { return LevelEndReports::deaths; }

    LevelEndReports reports;
    engine::GameObject* runner = nullptr;
    Player* player = nullptr;
};

}  // namespace

TEST_F(PlayerTest, TheDefaultBodyIsCompleteAndStartsAtBaseSize) {
    // Captures before the prefab is instantiated, so a complaint about a missing part is caught
    // whether it comes at creation or in the first frame.
    engine::LogCapture log;
    auto* fresh = engine::Instantiate(*engine::Prefab::Load("Prefabs/Runner"));
    Frames(1);
    EXPECT_FALSE(log.Contains("missing"));
    Player* p = fresh->GetComponentInChildren<Player>();
    EXPECT_FLOAT_EQ(p->Tall(), Player::baseTall);
    EXPECT_FLOAT_EQ(p->Weight(), Player::baseWeight);
    EXPECT_EQ(p->capsule.Get(), fresh->GetComponent<engine::CharacterController>());
    ASSERT_TRUE(p->Head());
    EXPECT_TRUE(p->Head()->isKinematic);
    ASSERT_TRUE(p->Animator());
    EXPECT_TRUE(p->Animator()->IsInState("idle"));
    EXPECT_EQ(p->skinnedMeshes.size(), 2u);
    EXPECT_EQ(p->GetBone(), p->skinnedMeshes[0]);
    EXPECT_FALSE(p->Dead());
}

// Sizes are calculated in whole hundredths: 0.2 becomes 20, "+10" makes 30, and 0.3 is stored. A
// fractional result is rounded, halves to the even neighbour. A string that can't be evaluated
// leaves the value alone and logs one error; an empty one leaves it alone silently.
TEST_F(PlayerTest, CalculationsThroughTheBody) {
    struct Case {
        bool tall;  // else weight
        float start;
        const char* calculation;
        float expected;
        bool error;
    };
    const Case cases[] = {
        {true, 0.2f, "+10", 0.3f, false},
        {false, 0.2f, "*2", 0.4f, false},
        {false, 0.2f, "/3", 0.07f, false},   // 6.67 goes to 7
        {true, 0.25f, "/2", 0.12f, false},   // 12.5 to even: 12
        {true, 0.35f, "/2", 0.18f, false},   // 17.5 to even: 18
        {true, 0.59f, "/2", 0.3f, false},    // 59, not 58.999996: 29.5 goes to 30
        {false, 0.05f, "-5", 0.0f, false},   // dead
        {false, 0.02f, "-1", 0.01f, false},  // alive
        {true, 8.02f, "*1", 8.02f, false},   // the value's text carries a stray fraction
        {true, 0.2f, "x2", 0.2f, true},      // the display letter is no operator
        {false, 0.2f, "5", 0.2f, true},      // the same parenthesised form on both values
        {true, 0.2f, "5", 0.2f, true},
        {false, 0.2f, "/0", 0.2f, true},
        {true, 0.2f, "*99999999999", 0.2f, true},
        {true, 0.2f, "", 0.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tall ? "tall " : "weight ") + std::to_string(c.start) + " " +
                     c.calculation);
        auto* body = engine::GameObject::Create("Body");
        // A bare Player suffices, since the calculation needs neither rig nor meshes; a new one
        // per case keeps sizes from carrying over.
        auto* p = body->AddComponent<Player>();
        (c.tall ? p->SetTall(c.start) : p->SetWeight(c.start));
        engine::LogCapture log;
        (c.tall ? p->CalculateTall(c.calculation) : p->CalculateWeight(c.calculation));
        EXPECT_FLOAT_EQ(c.tall ? p->Tall() : p->Weight(), c.expected);
        EXPECT_FLOAT_EQ(c.tall ? p->Weight() : p->Tall(), c.tall ? Player::baseWeight : Player::baseTall);
        int errors = 0;
        // rfind with position 0 tests for a prefix, so errors from other sources are not counted.
        for (const auto& line : log.Lines())
            errors += line.level == engine::LogLevel::Error && line.text.rfind("Player: ", 0) == 0;
        EXPECT_EQ(errors, c.error ? 1 : 0);
        engine::Destroy(body);
        Frames(1);
    }
}

TEST_F(PlayerTest, SizeTweensReachTheirMappedTargetsAndFitTheCapsule) {
    player->CalculateTall("+10");
    player->CalculateWeight("*2");
    Frames(kShortOfTween);
    // Strictly between the starting 0.04 and the goal 0.16: the rig moves gradually and hasn't
    // arrived early.
    EXPECT_LT(Rig(), 0.16f);
    EXPECT_GT(Rig(), 0.04f);
    EXPECT_LT(Morph(), 28.0f);
    Frames(kTweenFrames - kShortOfTween);
    EXPECT_NEAR(Rig(), 0.16f, 1e-5f);    // 0.3 x 1.2 - 0.2
    EXPECT_NEAR(Morph(), 28.0f, 1e-4f);  // 0.4 x 120 - 20
    for (size_t i = 0; i < player->skinnedMeshes.size(); ++i)
        EXPECT_NEAR(player->skinnedMeshes[i]->GetBlendShapeWeight(0), 28.0f, 1e-4f);
    // The capsule reaches up to the head, its foot where it was.
    const float head = player->transform()->InverseTransformPoint(player->Head()->transform()->Position()).y;
    EXPECT_GT(head, 2.2f);
    EXPECT_NEAR(player->capsule->height, head, 1e-4f);
    EXPECT_NEAR(player->capsule->center.y, head / 2, 1e-4f);
    EXPECT_FLOAT_EQ(player->Power(), (0.3f + 0.4f) * 0.5f);
}

TEST_F(PlayerTest, ANewCalculationReplacesTheRunningTweenFromTheShownValue) {
    const float capsuleBefore = player->capsule->height;
    player->CalculateTall("+50");  // 0.7: rig toward 0.64
    Frames(12);                    // 0.2 s
    const float shown = Rig();
    EXPECT_GT(shown, 0.04f);
    // Works on the stored 0.7, not on the shown rig, hence 0.5; it is the tween that begins at the
    // shown height.
    player->CalculateTall("-20");  // 0.5: rig toward 0.4
    Frames(1);
    EXPECT_NEAR(Rig(), shown, 0.05f);  // from where it stood, not from the start or the old goal
    Frames(kShortOfTween - 1);
    // By now 12 + kShortOfTween frames have passed since the first calculation, nine more than
    // kTweenFrames, so a surviving first tween would have fitted the capsule already.
    EXPECT_FLOAT_EQ(player->capsule->height, capsuleBefore);  // the killed tween never completed
    EXPECT_GT(std::abs(Rig() - 0.4f), 1e-4f);                 // the second lasts its full time
    Frames(3);
    EXPECT_NEAR(Rig(), 0.4f, 1e-5f);
    EXPECT_NE(player->capsule->height, capsuleBefore);
}

TEST_F(PlayerTest, BlanksKeepTheValueButStillTweenAndCheck) {
    // Moves the rig off its place so that a tween back to 0.04 can be seen; with the rig already
    // there, a skipped tween would look the same.
    player->splineController->tall = 0.5f;
    player->CalculateTall("   ");
    EXPECT_FLOAT_EQ(player->Tall(), 0.2f);
    Frames(kTweenFrames);
    EXPECT_NEAR(Rig(), 0.04f, 1e-5f);
}

TEST_F(PlayerTest, DeathStopsAtOnceAndIsReportedOnceATweenLater) {
    engine::LogCapture log;
    player->SetTall(0.11f);
    player->CalculateTall("-1");
    EXPECT_FLOAT_EQ(player->Tall(), 0.1f);  // exactly ten hundredths is dead
    EXPECT_TRUE(player->Dead());
    EXPECT_TRUE(FinishLine::stop);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Stop"), 1);
    EXPECT_TRUE(player->Animator()->IsTriggerSet("fall"));
    Frames(2);
    EXPECT_TRUE(player->Animator()->IsInState("fall"));
    EXPECT_TRUE(PlayerController::CanSwipe);
    // The two frames above count toward the tween, so this stops kShortOfTween frames after the
    // fatal calculation.
    Frames(kShortOfTween - 2);
    EXPECT_EQ(DeathsReported(), 0);
    EXPECT_FALSE(player->Lose());
    Frames(kTweenFrames - kShortOfTween);  // tweenTime after the fatal calculation
    EXPECT_TRUE(player->Lose());
    EXPECT_FALSE(PlayerController::CanSwipe);
    engine::Rigidbody* head = player->Head();
    EXPECT_EQ(head->gameObject()->Parent(), nullptr);  // thrown off, keeping its world pose
    EXPECT_FALSE(head->isKinematic);
    Frames(3);
    EXPECT_EQ(DeathsReported(), 1);
    EXPECT_GT(glm::length(head->Velocity()), 4.0f);  // at least 300 for a fixed step

    // The vanish tween shrinks the morph to -30, then hides the body meshes.
    for (size_t i = 0; i < player->skinnedMeshes.size(); ++i)
        EXPECT_TRUE(player->skinnedMeshes[i]->gameObject()->ActiveSelf());
    Frames(kTweenFrames);
    // -30 lies below the -20 that weight 0 maps to, so the body shrinks beyond its girth at zero
    // weight.
    EXPECT_NEAR(Morph(), -30.0f, 1e-4f);
    for (size_t i = 0; i < player->skinnedMeshes.size(); ++i)
        EXPECT_FALSE(player->skinnedMeshes[i]->gameObject()->ActiveSelf());
}

TEST_F(PlayerTest, TheOtherSizesTweenThrowsTheHeadAgainButTheDeathIsReportedOnce) {
    player->CalculateWeight("-20");  // 0: dead
    EXPECT_TRUE(player->Dead());
    Frames(10);
    // Height is healthy at 0.3, yet the end of its tween checks the body again and finds the zero
    // weight, hence the second throw.
    player->CalculateTall("+10");  // its tween ends 10 frames after the girth tween
    Frames(kTweenFrames - 10 + 3);
    EXPECT_TRUE(player->Lose());
    engine::Rigidbody* head = player->Head();
    const glm::vec3 v1 = head->Velocity();
    EXPECT_GT(glm::length(v1), 4.0f);
    Frames(9);                                            // past the height tween's end
    EXPECT_GT(glm::length(head->Velocity() - v1), 4.0f);  // gravity alone adds 1.5 in 9 frames
    // The vanish restarted with the second check: still shown a tween after the first.
    Frames(kTweenFrames - 12);
    // Now 2 x kTweenFrames after the fatal calculation but ten fewer after the second, whose
    // restarted vanish still has frames to run.
    EXPECT_TRUE(player->GetBone()->gameObject()->ActiveSelf());
    Frames(12);
    EXPECT_FALSE(player->GetBone()->gameObject()->ActiveSelf());
    EXPECT_EQ(DeathsReported(), 1);
}

TEST_F(PlayerTest, AFailedCalculationNeitherKillsNorTweens) {
    engine::LogCapture log;
    player->SetWeight(0.0f);  // dead by value, but nothing has checked yet
    // The unfinished expression fails before the check for death and before the tween, unlike
    // blanks, which go through both.
    player->CalculateWeight("*(");
    EXPECT_FALSE(FinishLine::stop);
    EXPECT_FALSE(player->Animator()->IsTriggerSet("fall"));
    Frames(kTweenFrames);
    EXPECT_FALSE(player->Lose());
    EXPECT_EQ(DeathsReported(), 0);
}

TEST_F(PlayerTest, ABodyWithoutItsPartsWarnsOnceAndStillDies) {
    engine::LogCapture log;
    auto* bare = engine::GameObject::Create("Bare");
    auto* p = bare->AddComponent<Player>();
    Frames(2);
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.level == engine::LogLevel::Warning && line.text.rfind("Player: ", 0) == 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(p->GetBone(), nullptr);
    p->CalculateTall("+10");
    // 20 - 20 = 0 kills; with no rig or mesh to move, the tween's time still has to pass before
    // Lose and the report follow.
    p->CalculateWeight("-20");
    EXPECT_TRUE(p->Dead());
    Frames(kTweenFrames + 3);
    EXPECT_TRUE(p->Lose());
    EXPECT_EQ(DeathsReported(), 1);
}
