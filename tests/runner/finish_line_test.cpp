// The finale through the FinishLine prefab: a runner with its controller walked into the arch, the
// follow camera, the boss, and the end it reports to the level session.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "core/user_settings.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_gen.h"
#include "runner/body_reach.h"
#include "runner/camera_controller.h"
#include "runner/finish_line.h"
#include "runner/gem.h"
#include "runner/level_end_reports.h"
#include "runner/player_controller.h"
#include "runner/time_warp.h"
#include "runner/track_test_support.h"

namespace {

// One frame of the simulated clock in seconds, used to turn waits into frame counts and to size
// the timing tolerance of the slow-motion test.
constexpr double kDt = 1.0 / 60.0;
constexpr float kFinishZ = 4.0f;

// Adding 0.5 before the cast rounds to the nearest frame, so 0.9 s gives 54 even when the division
// lands a hair under it; a bare cast could drop a frame. The rounding is right for non-negative
// times only.
int FramesFor(double seconds) {
    return static_cast<int>(seconds / kDt + 0.5);
}

class FinishLineTest : public TrackTest {
  protected:
    // Builds the smallest scene the finale can play in. The capsule and controller sit on the
    // outer Runner object, while the body and its animator are on a child, so looking the body up
    // needs a search through children. The kick transition starts from "*", which lets the trigger
    // work whatever state the animator is in.
    void SetUp() override {
        TrackTest::SetUp();
        const std::string runner = R"({"name": "Runner", "layer": 9, "tag": "Player", "components": [
            {"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0]},
            {"type": "PlayerController", "roadWidth": 3}],
          "children": [{"name": "Body", "components": [
            {"type": "Player", "animator": "."},
            {"type": "Animator", "controller": {"states": [{"name": "idle", "tracks": []},
                                                           {"name": "kick", "tracks": []}],
                                                "transitions": [{"from": "*", "to": "kick", "trigger": "kick"}]}}]}]})";
        const std::string camera = R"({"name": "View", "children": [)" + runner +
                                   R"(, {"name": "Cam", "position": [0, 7, -7], "components": [
            {"type": "CameraController", "target": "../Runner"}]}]})";
        // The box is 1 high and centred at y -0.5, so its top is the ground at y 0. Along z it
        // runs from -20 to 60.
        const std::string floor = R"({"name": "Floor", "position": [0, -0.5, 20], "components": [
            {"type": "BoxCollider", "size": [20, 1, 80]}]})";
        ASSERT_TRUE(Load({camera, floor, Prefab("FinishLine", "Finish", 0, kFinishZ)}, true, false));
        finish = Get<FinishLine>("Finish");
        ASSERT_TRUE(finish);
        runner_ = Find("View/Runner");
        body = runner_->GetComponentInChildren<Player>();
        // The two sizes differ, but their mean is 0.5. That is the power passed to LandingPoint in
        // the tests below, and it makes the crossing bonus 50 * (0.4 + 0.6) + 10 = 60.
        body->SetTall(0.4f);
        body->SetWeight(0.6f);
        // The count is static and outlives a test, so it is zeroed here to let the tests compare
        // exact totals.
        Gem::Earned = 0;
    }
    engine::CharacterController* Capsule() { return runner_->GetComponent<engine::CharacterController>(); }
    // The capsule walked through the arch's trigger.
    void Cross() {
        // Steps of half a unit with a frame between them let the trigger notice the capsule. The
        // walk stops as soon as the finale runs; if none starts it goes on for all 12 steps, 6
        // units, and returns without failing, so the caller has to check what happened.
        for (int i = 0; i < 12 && !finish->Running(); ++i) {
            Capsule()->Move({0, 0, 0.5f});
            Frames(1);
        }
    }
    glm::vec3 At(const char* path) { return Find(std::string("Finish/") + path)->transform()->Position(); }
    glm::vec3 RunnerAt() { return runner_->transform()->Position(); }
    engine::Animator* Boss() { return Get<engine::Animator>("Finish/Boss"); }
    static int FinalesReported() { return LevelEndReports::finales; }

    // Being a member, it is constructed anew for each test before SetUp, which starts the counts
    // at zero, and it puts the previous hooks back when the fixture is destroyed.
    LevelEndReports reports;
    FinishLine* finish = nullptr;
    engine::GameObject* runner_ = nullptr;
    Player* body = nullptr;
};

}  // namespace

// A unit of weight or tall is worth 50: 0.4 + 0.6 gives 50 + 10 = 60. The 0.12 and 0.13 pair tells
// the rounding modes apart, since rounding halves up would give 23 instead of 22. The last case
// shows that the bonus, unlike the landing power, has no upper clamp at full size: 3.0 gives 150 +
// 10.
TEST(FinishLineRules, SizeBonusIsPowerInHundredthsRoundedHalfToEvenPlusTen) {
    struct Case {
        float weight, tall;
        int bonus;
    };
    // 0.12 + 0.13 is exactly 12.5 hundredths in single precision (to 12); 0.13 + 0.14 is 13.499999.
    for (const Case c : {Case{0.4f, 0.6f, 60}, Case{0.12f, 0.13f, 22}, Case{0.13f, 0.14f, 23},
                         Case{0.2f, 0.2f, 30}, Case{0.0f, 0.0f, 10}, Case{1.5f, 1.5f, 160}})
        EXPECT_EQ(FinishLine::SizeBonus(c.weight, c.tall), c.bonus) << c.weight << " + " << c.tall;
}

TEST(FinishLineRules, LandingPointFollowsTheClampedPowerAndTheRandomReach) {
    // The start is off the axis and the direction is diagonal, so a mistake in x shows as well as
    // one in z. The direction is normalized, which makes r a true distance along it.
    const glm::vec3 minPos{1, 0, 30}, maxPos{0, 0, 100};
    const glm::vec3 forward = glm::normalize(glm::vec3{1, 0, 1});
    for (float r : {0.0f, 7.5f, 15.0f}) {
        // At full power or above, the random reach must drop out entirely and the landing be the
        // far point itself.
        for (float power : {1.0f, 1.7f}) {
            const glm::vec3 l = FinishLine::LandingPoint(minPos, forward, maxPos, power, r);
            EXPECT_FLOAT_EQ(l.x, maxPos.x) << power << " " << r;
            EXPECT_FLOAT_EQ(l.z, maxPos.z) << power << " " << r;
        }
        // Zero and negative power leave the boss at the near point pushed r along the direction,
        // and no farther back.
        for (float power : {0.0f, -0.6f}) {
            const glm::vec3 l = FinishLine::LandingPoint(minPos, forward, maxPos, power, r);
            const glm::vec3 onRay = minPos + r * forward;
            EXPECT_NEAR(glm::length(l - onRay), 0.0f, 1e-5f) << power << " " << r;
        }
    }
    // The reach moves the near end from 30 to 40, and half power then covers half of the 60 left
    // to 100, which gives 70.
    const glm::vec3 half = FinishLine::LandingPoint({0, 0, 30}, {0, 0, 1}, {0, 0, 100}, 0.5f, 10.0f);
    EXPECT_FLOAT_EQ(half.z, 40.0f + 60.0f * 0.5f);
    // 32 units in 2 s fixes the flight speed at 16 units a second.
    EXPECT_FLOAT_EQ(FinishLine::FlightTime({0, 0, 0}, {0, 0, 32}), 2.0f);
}

// Plays the finale in order and checks both what has happened and what must not have happened yet
// at each stage. The waits add up, so changing one shifts the moment of all the checks after it.
TEST_F(FinishLineTest, TheWholeFinaleFromTheArchToItsReportedEnd) {
    engine::LogCapture log;
    engine::Random::QueueValues({0.5f});  // r = 7.5
    // Read before the crossing, because the boss's distance is measured from its stand and the
    // boss will have left it by the end.
    const glm::vec3 from = At("Boss");
    Cross();
    EXPECT_TRUE(FinishLine::Finished);
    EXPECT_TRUE(finish->Running());
    // The bonus is paid on crossing, not at the landing, and the controller is switched off so
    // that it no longer steers the runner during the finale.
    EXPECT_EQ(Gem::Earned, 60);
    EXPECT_FALSE(runner_->GetComponent<PlayerController>()->Enabled());
    EXPECT_FALSE(Find("Finish/Confetti")->ActiveSelf());

    // The rush ends at the take-off point after 3.5 s; the effects show and the kick starts.
    Frames(FramesFor(FinishLine::rushTime) + 1);
    EXPECT_NEAR(glm::length(RunnerAt() - At("JumpPoint")), 0.0f, 0.25f);  // a frame into the kick
    EXPECT_TRUE(Find("Finish/Confetti")->ActiveSelf());
    EXPECT_TRUE(Find("Finish/Impact")->ActiveSelf());
    EXPECT_EQ(body->Animator()->CurrentState(), "kick");
    Frames(FramesFor(0.9));
    EXPECT_GT(RunnerAt().y, 1.5f);  // the hop of height 2, halfway
    // The boss has to stay idle until the foot arrives; a knock here would come half a hop too
    // early.
    EXPECT_TRUE(Boss()->IsInState("idle"));

    // After the hop: knock, the camera turns to the boss, the boss flies.
    Frames(FramesFor(0.9) + 2);
    EXPECT_NEAR(glm::length(RunnerAt() - At("KickPoint")), 0.0f, 1e-3f);
    EXPECT_TRUE(Boss()->IsInState("knock"));
    EXPECT_EQ(CameraController::Instance()->target.Get(), Boss()->gameObject());
    EXPECT_EQ(Played(), std::vector<std::string>{"block"});
    // Half a second is enough for the camera's pitch to settle at 35 degrees. The flight goes on
    // meanwhile, which the next wait takes into account.
    Frames(FramesFor(0.5) + 1);
    EXPECT_NEAR(engine::ToEulerDegrees(CameraController::Instance()->transform()->Rotation()).x, 35.0f,
                0.01f);

    const glm::vec3 minPos = At("MinDistance"), maxPos = At("MaxDistance");
    // Computes the expected landing from the same inputs as the finale: the mean size 0.5 as power
    // and the queued reach of 7.5.
    const glm::vec3 landing = FinishLine::LandingPoint(minPos, {0, 0, 1}, maxPos, 0.5f, 7.5f);
    const float flight = FinishLine::FlightTime(from, landing);
    EXPECT_EQ(FinalesReported(), 0);
    // Mid-flight the boss is up in the air and its shadow on the runway under it.
    const glm::vec3 shadowStart = At("BossShadow");
    // Half the flight less the 0.5 s already spent on the camera turn. With a flight of 4 s that
    // is 1.5 s more, which brings the boss to the 2 s midpoint.
    Frames(FramesFor(flight * 0.5 - 0.5));
    EXPECT_GT(At("Boss").y, from.y + 2.0f);
    // The shadow follows the boss along the runway but keeps its own height, so it does not rise
    // with the arc.
    EXPECT_FLOAT_EQ(At("BossShadow").y, shadowStart.y);
    EXPECT_NEAR(At("BossShadow").z, At("Boss").z, 1e-3f);
    // The second half of the flight, with four frames of slack for the rounding of the earlier
    // waits.
    Frames(FramesFor(flight * 0.5) + 4);
    EXPECT_NEAR(glm::length(At("Boss") - landing), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(FinishLine::BossDistance(), glm::length(landing - from));
    // The first flight kept is the best, under its own key beside the saved progress.
    EXPECT_FLOAT_EQ(FinishLine::BestBefore(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Preferences::Get().GetFloat(UserSettings::BEST_FLIGHT_KEY, -1.0f),
                    FinishLine::BossDistance());
    EXPECT_TRUE(Boss()->IsInState("stop"));
    EXPECT_FALSE(finish->Running());
    EXPECT_EQ(FinalesReported(), 1);
    // Further frames after the end must not send the report again.
    Frames(FramesFor(5.0));
    EXPECT_EQ(FinalesReported(), 1);
}

// A stop in the rush cancels all later stages: no effects, no kick, no knock and no report.
TEST_F(FinishLineTest, AStopDuringTheRushEndsTheFinaleWhereTheRunnerStands) {
    engine::LogCapture log;
    Cross();
    Frames(FramesFor(1.0));
    FinishLine::Stop();
    // Stop writes one error-level line itself, so the capture has to be in place before the call.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Stop"), 1);
    // The stop is acted on in the next frame, so the resting position is read only after that
    // frame has run.
    Frames(1);
    const glm::vec3 stopped = RunnerAt();
    EXPECT_LT(stopped.z, At("JumpPoint").z - 5.0f);
    EXPECT_FALSE(FinishLine::stop);
    EXPECT_FALSE(finish->Running());
    // Much longer than the 3.5 s rush and the hop together, so a stage that was still scheduled
    // would show up by now.
    Frames(FramesFor(12.0));
    EXPECT_NEAR(glm::length(RunnerAt() - stopped), 0.0f, 1e-4f);
    EXPECT_FALSE(Find("Finish/Confetti")->ActiveSelf());
    EXPECT_NE(body->Animator()->CurrentState(), "kick");
    EXPECT_TRUE(Boss()->IsInState("idle"));
    EXPECT_EQ(FinalesReported(), 0);
    // Stopping ends the finale but does not take back the crossing.
    EXPECT_TRUE(FinishLine::Finished);
}

TEST_F(FinishLineTest, AStopDuringTheFlightLetsTheBossLandButOpensNothing) {
    Cross();
    // The rush and the 1.8 s hop, plus a few frames, so that the boss is already flying when the
    // stop comes.
    Frames(FramesFor(FinishLine::rushTime + 1.8) + 4);
    ASSERT_TRUE(Boss()->IsInState("knock"));
    const glm::vec3 from = At("Boss");
    FinishLine::Stop();
    Frames(FramesFor(8.0));
    EXPECT_GT(glm::length(At("Boss") - from), 5.0f);  // the flight ran to its end
    // The boss stays in its knock state: the "stop" state, like the report, belongs to the part
    // after the landing that the stop cancels.
    EXPECT_TRUE(Boss()->IsInState("knock"));
    EXPECT_EQ(FinalesReported(), 0);
}

// A request left standing would cut short the next finale, so it has to be used up even when
// nothing is running.
TEST_F(FinishLineTest, AStopWithoutAFinaleOnlyClearsTheFlag) {
    FinishLine::Stop();
    Frames(1);
    EXPECT_FALSE(FinishLine::stop);
    EXPECT_FALSE(FinishLine::Finished);
    EXPECT_TRUE(runner_->GetComponent<PlayerController>()->Enabled());
    // A later crossing still plays the whole finale.
    Cross();
    EXPECT_TRUE(finish->Running());
}

TEST_F(FinishLineTest, OnlyTheFirstEntryStartsTheFinale) {
    Cross();
    ASSERT_EQ(Gem::Earned, 60);
    // The body leaves the volume and comes back through it, again and again during the rush.
    for (int i = 0; i < 5; ++i) {
        // Both moves happen before the next frames run, so the runner's net position is unchanged
        // while its capsule is swept out of the arch and back. A second accepted entry would raise
        // the bonus from 60 to 120.
        Capsule()->Move({0, 0, -4.0f});
        Capsule()->Move({0, 0, 4.0f});
        Frames(3);
    }
    EXPECT_EQ(Gem::Earned, 60);
    Frames(FramesFor(20.0));
    EXPECT_EQ(FinalesReported(), 1);
}

// Its death tween still running, the body carries on into the arch: that is no crossing.
TEST_F(FinishLineTest, ADyingRunnersEntryStartsNoFinale) {
    engine::LogCapture log;
    // Amounts count in hundredths, so -50 takes 0.5 from a height of 0.4 and leaves nothing, which
    // kills the body.
    body->CalculateTall("-50");
    ASSERT_TRUE(body->Dead());
    // With no finale to stop it, Cross walks its full distance here, which is what carries the
    // body right through the volume.
    Cross();
    EXPECT_GT(RunnerAt().z, kFinishZ + 1.0f);  // through the volume
    EXPECT_FALSE(FinishLine::Finished);
    EXPECT_FALSE(finish->Running());
    EXPECT_EQ(Gem::Earned, 0);
    EXPECT_TRUE(runner_->GetComponent<PlayerController>()->Enabled());
    Frames(FramesFor(12.0));
    EXPECT_TRUE(Boss()->IsInState("idle"));
    EXPECT_EQ(FinalesReported(), 0);
}

TEST_F(FinishLineTest, ARunnerWithoutItsControllerEndsTheFinaleAtOnce) {
    // The frame after Destroy lets the component go before the runner reaches the arch.
    engine::Destroy(runner_->GetComponent<PlayerController>());
    Frames(1);
    engine::LogCapture log;
    Cross();
    // The crossing is still recorded, but without a controller the finale logs the reason and
    // ends: no bonus is paid and, even after 20 s, no end is reported.
    EXPECT_TRUE(FinishLine::Finished);
    EXPECT_FALSE(finish->Running());
    EXPECT_EQ(Gem::Earned, 0);
    EXPECT_TRUE(log.Contains("has no PlayerController"));
    Frames(FramesFor(20.0));
    EXPECT_EQ(FinalesReported(), 0);
}

TEST_F(FinishLineTest, AGrownRunnerMeetsTheBossInsteadOfPassingThroughIt) {
    // A body 10 units across and deep: standing on the kick point it would reach well past the
    // boss's stand. The kick still lands on the kick point; the boss is shoved to the front.
    engine::GameObject* wide = body->gameObject()->AddChild(std::make_unique<engine::GameObject>("Belly"));
    wide->transform()->localPosition = {0.0f, 2.0f, 0.0f};
    // The box is centred on its object, so its front is 5 ahead of the runner, and raising it by
    // 2, half its height, puts its underside at the runner's feet.
    wide->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MakeBox({10.0f, 4.0f, 10.0f});
    const glm::vec3 stand = At("Boss");
    engine::Random::QueueValues({0.5f});
    Cross();
    Frames(FramesFor(FinishLine::rushTime + FinishLine::kickTime) + 3);
    ASSERT_TRUE(Boss()->IsInState("knock"));
    EXPECT_NEAR(glm::length(RunnerAt() - At("KickPoint")), 0.0f, 1e-3f);
    // Front to back: the belly's front (5 ahead of the runner) touches the boss's back.
    const float bossBack = BodyReach::Along(*Boss()->gameObject(), {0, 0, -1});
    EXPECT_GT(bossBack, 0.3f);
    // Where they met, plus the few frames of the flight since (16 units a second).
    const float met = RunnerAt().z + 5.0f + bossBack;
    EXPECT_GT(met, stand.z + 1.0f);
    EXPECT_GE(At("Boss").z, met - 1e-3f);
    // Three frames at 16 units a second are about 0.8 units, so 2 leaves room for them and still
    // catches a boss placed too far ahead.
    EXPECT_LT(At("Boss").z, met + 2.0f);
}

TEST_F(FinishLineTest, AnOrdinaryRunnerLeavesTheBossOnItsStand) {
    engine::GameObject* belly = body->gameObject()->AddChild(std::make_unique<engine::GameObject>("Belly"));
    belly->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MakeBox({1.0f, 2.0f, 1.0f});
    const glm::vec3 stand = At("Boss");
    Cross();
    // Checked two frames before the hop ends, because once the knock comes the boss leaves its
    // stand anyway and a wrong shove could no longer be told from the flight.
    Frames(FramesFor(FinishLine::rushTime + FinishLine::kickTime) - 2);
    ASSERT_TRUE(Boss()->IsInState("idle"));
    EXPECT_NEAR(glm::length(At("Boss") - stand), 0.0f, 1e-5f);
}

TEST_F(FinishLineTest, TheFinaleKeepsItsGameTimeTimingsThroughTheKicksSlowMotion) {
    engine::GameObject* warpObject = Find("Finish")->AddChild(std::make_unique<engine::GameObject>("Warp"));
    TimeWarp* warp = warpObject->AddComponent<TimeWarp>();
    warp->slowMotionScale = 0.25f;
    warp->slowMotionTime = 1.0f;
    engine::Random::QueueValues({0.5f});
    const glm::vec3 from = At("Boss");
    Cross();
    // Taken from the game clock, since slow motion makes a frame worth less game time: at a scale
    // of 0.25 a frame adds a quarter of its usual step.
    const double crossed = engine::Time::GameTime();
    Frames(FramesFor(FinishLine::rushTime + FinishLine::kickTime) + 2);
    ASSERT_TRUE(Boss()->IsInState("knock"));
    EXPECT_TRUE(warp->Warping());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    const glm::vec3 landing =
        FinishLine::LandingPoint(At("MinDistance"), {0, 0, 1}, At("MaxDistance"), 0.5f, 7.5f);
    const double due = FinishLine::rushTime + FinishLine::kickTime + FinishLine::FlightTime(from, landing);
    // A negative value means the end has not been reported. If the frame limit runs out first, it
    // stays at -1 and the comparison below fails instead of the loop hanging.
    double opened = -1.0;
    for (int i = 0; i < FramesFor(20.0) && opened < 0.0; ++i) {
        Frames(1);
        if (FinalesReported() == 1) opened = engine::Time::GameTime() - crossed;
    }
    // In game time the finale ends when it always does, to within the frames around the cross.
    EXPECT_NEAR(opened, due, 3 * kDt);
    EXPECT_FALSE(warp->Warping());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(FinishLineTest, AHitStopEndsAfterItsRealTimeAndALevelLeftMidWarpIsNotSlow) {
    engine::GameObject* warpObject = Find("Finish")->AddChild(std::make_unique<engine::GameObject>("Warp"));
    TimeWarp* warp = warpObject->AddComponent<TimeWarp>();
    warp->hitStopScale = 0.05f;
    warp->hitStopTime = 0.1f;
    warp->HitStop();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.05f);
    // 0.1 s of real time is 6 frames. Counted in game time at a scale of 0.05, it would take 2 s,
    // or 120 frames, so seven frames tell the two clocks apart.
    Frames(FramesFor(0.1) + 1);  // frames of real time, whatever the scale
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);

    warp->SlowMotion();
    EXPECT_LT(engine::Time::TimeScale(), 1.0f);
    // The time scale is global, so destroying the object in mid-warp has to restore it; otherwise
    // whatever runs next would inherit the slow motion.
    engine::Destroy(warpObject);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(FinishLineTest, ABestFlightFartherThanThisOneStaysTheBest) {
    engine::PreferenceStore& prefs = engine::Preferences::Get();
    // Stored before the flight, so that the landing finds a record it cannot beat.
    prefs.SetFloat(UserSettings::BEST_FLIGHT_KEY, 500.0f);
    Cross();
    Frames(FramesFor(20.0));
    ASSERT_EQ(FinalesReported(), 1);
    // Shows that a flight was really measured, so the record stands because it is farther and not
    // because nothing was compared.
    EXPECT_GT(FinishLine::BossDistance(), 0.0f);
    EXPECT_FLOAT_EQ(FinishLine::BestBefore(), 500.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat(UserSettings::BEST_FLIGHT_KEY, -1.0f), 500.0f);
}
