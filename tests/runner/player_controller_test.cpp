#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/character_controller.h"
#include "runner/player_controller.h"
#include "runner/runner_test_support.h"

namespace {

constexpr glm::vec2 kCentre{270, 480};

class PlayerControllerTest : public RunnerTest {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Floor();
        cam = MainCamera();
        runner = engine::GameObject::Create("Runner");
        runner->SetTag("Player");
        runner->transform()->SetPosition({x0, 0.0f, 0.0f});
        auto* cc = runner->AddComponent<engine::CharacterController>();
        cc->height = 2.0f;
        // The radius also sets the steering band: the goal is held within roadWidth - radius, the
        // 4.0 expected in the drag test.
        cc->radius = 0.5f;
        pc = runner->AddComponent<PlayerController>();
        pc->startRunEvent.AddListener([this] { events += 'R'; });
        pc->startIdleEvent.AddListener([this] { events += 'I'; });
        pc->startJumpEvent.AddListener([this] { events += 'J'; });
        Frames(5);  // settle on the floor
    }
    glm::vec3 Pos() const { return runner->transform()->localPosition; }
    // Counts only clips whose name contains the jump sound; each comparison adds 1 or 0, and other
    // sounds are left out.
    int JumpSounds() const {
        int n = 0;
        for (const auto& s : audio->OneShots())
            n += s.clip.find("jump-02") != std::string::npos;
        return n;
    }

    float x0 = 0.0f;  // the sideways goal starts at 0
    engine::Camera* cam = nullptr;
    engine::GameObject* runner = nullptr;
    PlayerController* pc = nullptr;
    std::string events;
};

}  // namespace

TEST_F(PlayerControllerTest, HoldingRunsStraightAtFiveUnitsPerSecondAndReleaseStops) {
    EXPECT_TRUE(pc->character);
    runner->transform()->SetPosition({1.5f, 0.0f, 0.0f});
    // The goal has to move together with the runner, or the controller would steer it back towards
    // x 0 during the run.
    pc->xPosition = 1.5f;
    Frames(1);
    const glm::vec3 start = Pos();
    Press(kCentre);
    Frames(60);
    EXPECT_NEAR(Pos().z - start.z, 5.0f, 0.1f);
    EXPECT_NEAR(Pos().x, 1.5f, 1e-3f);  // the finger did not move: no steering
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
    Release(kCentre);
    // One frame lets the release take effect; the resting position is measured only after it.
    Frames(1);
    const float stopped = Pos().z;
    Frames(30);
    EXPECT_NEAR(Pos().z, stopped, 1e-3f);
    EXPECT_EQ(events, "RI");
}

// Pixels are converted at 5.5 units in front of the camera, so the cases can be written in world
// units. A drag of 1 moves the goal by 2.2, while a drag of 10 would give 22 and is held at 4.
TEST_F(PlayerControllerTest, DragSteersRelativeToThePressAndStaysInsideTheBand) {
    const float ppu = PixelsPerUnit(*cam, 5.5f);
    struct Case {
        float worldDrag;  // sideways units at 5.5 in front of the camera
        float goal;
    };
    const Case cases[] = {
        {1.0f, x0 + 2.2f},   // 2.2 times the drag
        {-0.5f, x0 - 1.1f},  //
        {10.0f, 4.0f},       // clamped to roadWidth - radius
        {-10.0f, -4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldDrag);
        runner->transform()->SetPosition({x0, 0.0f, Pos().z});
        pc->xPosition = x0;
        // At a smoothed frame time of at least 1/45 s the goal is reached in the same frame.
        Press(kCentre);
        // Ten slow frames raise the smoothed frame time before the drag. The share of the way
        // covered per frame is 45 times that time, and 45 / 40 is more than the whole way.
        Frames(10, 1.0 / 40.0);
        MoveTo(kCentre + glm::vec2(c.worldDrag * ppu, 0.0f));
        Frames(1, 1.0 / 40.0);
        EXPECT_NEAR(pc->num, c.goal, 1e-3f);
        EXPECT_NEAR(Pos().x, c.goal, 1e-3f);
        // With the finger at rest the goal must not creep on, because the drag is measured from
        // the press and not added up frame by frame.
        Frames(5, 1.0 / 40.0);
        EXPECT_NEAR(Pos().x, c.goal, 1e-3f);
        Release(kCentre);
        Frames(1, 1.0 / 40.0);
    }
}

TEST_F(PlayerControllerTest, AtSixtyFramesASecondTheSideStepTakesThreeQuartersAFrame) {
    const float ppu = PixelsPerUnit(*cam, 5.5f);
    Press(kCentre);
    // Lets the smoothed frame time settle at 1/60 before the single measured step, which should
    // cover 2.2 * 0.75 = 1.65 units.
    Frames(30);
    const float x = Pos().x;
    MoveTo(kCentre + glm::vec2(ppu, 0.0f));
    Frames(1);
    // s = 1/60: 45 s = 0.75 of the way
    EXPECT_NEAR(Pos().x - x, 2.2f * 0.75f, 2e-3f);
}

TEST_F(PlayerControllerTest, TurnsTheShortWayRound) {
    struct Case {
        float yaw;       // current heading
        float turnSign;  // travel is +x (90 degrees)
    };
    // 90 - (-100) = 190 is taken as -170; 90 - (-80) = 170 as it is.
    const Case cases[] = {{-100.0f, -1.0f}, {-80.0f, 1.0f}, {0.0f, 1.0f}, {170.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        runner->transform()->SetRotation(engine::EulerDegrees({0, c.yaw, 0}));
        // Clears the turning speed left by the case before, which could otherwise carry the first
        // frame the wrong way.
        pc->turnVelocity = 0.0f;
        pc->xPosition = Pos().x + 2.0f;  // a sideways goal and no forward run: heading +x
        Frames(1);
        EXPECT_NEAR(pc->targetAngle, 90.0f, 0.5f);
        // The remainder lies between -360 and 360, and the two checks below fold it into half a
        // turn either way. A yaw of -100 with an angle read as 250 gives 350, which becomes -10: a
        // turn to the left.
        float turned = std::fmod(pc->angle - c.yaw, 360.0f);  // the yaw may read as yaw + 360
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_GT(turned * c.turnSign, 0.0f) << "angle " << pc->angle;
        EXPECT_LT(std::abs(turned), 90.0f);
        runner->transform()->SetPosition({x0, 0.0f, 0.0f});
        pc->xPosition = x0;
        Frames(1);
    }
}

// With a speed of 20 and gravity of 9.8 the jump lasts 40 / 9.8 = 4.08 seconds, about 245 frames.
// At 10 units a second that carries the runner some 40.8 units forward.
TEST_F(PlayerControllerTest, JumpLastsTwoVOverGAndRunsOnAtJumpSpeed) {
    const float z = Pos().z;
    Key(engine::Key::Space);
    Frames(1);
    EXPECT_TRUE(pc->jumping);
    EXPECT_NEAR(pc->jumpTotalTime, 2.0f * 20.0f / 9.8f, 1e-4f);
    EXPECT_EQ(events, "J");
    EXPECT_EQ(JumpSounds(), 1);
    float peak = 0.0f;
    // Starts at 1 because the frame that took the key press already belongs to the jump. The limit
    // of 400 ends the loop if the jump never does.
    int frames = 1;
    while (pc->jumping && frames < 400) {
        if (frames == 60) {
            pc->Jump();  // during a jump: nothing
            Key(engine::Key::Space);
        }
        Frames(1);
        ++frames;
        peak = std::max(peak, Pos().y);
    }
    EXPECT_NEAR(frames / 60.0f, 4.08f, 2.0f / 60.0f);
    EXPECT_NEAR(Pos().z - z, 10.0f * 4.08f, 0.4f);  // no pointer held, still forward
    EXPECT_GT(peak, 30.0f);                         // about twice v^2 / 2g
    EXPECT_EQ(JumpSounds(), 1);
    EXPECT_EQ(events, "JI");  // landed with the pointer released
    // With CanJump left on, the time is cut to the exact total at landing; the test with it off
    // sees the time run past.
    EXPECT_FLOAT_EQ(pc->jumpTime, pc->jumpTotalTime);
    EXPECT_NEAR(pc->yPosition, 0.0f, 1e-3f);
    Frames(240);  // the capsule comes back down to the floor
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
}

// The event at landing depends on the pointer at that moment: held gives R, released gives I. The
// two presses and the release in the air add nothing to the string.
TEST_F(PlayerControllerTest, LandingWhileHeldReportsARunAndPressesInTheAirAreNotReported) {
    Key(engine::Key::Space);
    Frames(10);
    Press(kCentre);  // while jumping: no run moment
    Frames(10);
    Release(kCentre);
    Frames(10);
    Press(kCentre);
    Frames(300);
    EXPECT_FALSE(pc->jumping);
    EXPECT_EQ(events, "JR");
}

// A direct call to Jump still starts one with CanJump off. The difference shows at the end: the
// time overshoots the total and the height comes out just below 0.
TEST_F(PlayerControllerTest, WithoutCanJumpTheParabolaStopsJustPastItsEnd) {
    pc->CanJump = false;
    pc->Jump();
    Frames(300);
    EXPECT_FALSE(pc->jumping);
    EXPECT_GT(pc->jumpTime, pc->jumpTotalTime);
    EXPECT_LT(pc->yPosition, 0.0f);
}

TEST_F(PlayerControllerTest, WhenSwipingIsClosedAPressReportsARunButNeitherSteersNorRuns) {
    // Set after the fixture's frames, since a controller that starts sets this back to true. For
    // the same reason the closed state does not leak into the next test.
    PlayerController::CanSwipe = false;
    const glm::vec3 start = Pos();
    Press(kCentre);
    Frames(1);
    MoveTo(kCentre + glm::vec2(200.0f, 0.0f));
    Frames(30);
    EXPECT_FALSE(pc->flag);
    EXPECT_NEAR(Pos().x, start.x, 1e-3f);
    EXPECT_NEAR(Pos().z, start.z, 1e-3f);
    Release(kCentre);
    Frames(1);
    EXPECT_EQ(events, "RI");
}

TEST_F(PlayerControllerTest, StartingOpensSwiping) {
    PlayerController::CanSwipe = false;
    auto* other = engine::GameObject::Create("Other");
    other->AddComponent<PlayerController>();
    // The new controller starts within this frame and opens swiping for the fixture's controller
    // too.
    Frames(1);
    EXPECT_TRUE(PlayerController::CanSwipe);
    EXPECT_EQ(other->GetComponent<PlayerController>()->Speed(), 5.0f);
}
