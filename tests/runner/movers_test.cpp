/*
 * Samples the positions and headings of looping movers at chosen times and compares them with
 * values worked out by hand. PlayTo advances to an absolute time within a test, so sample times
 * must not decrease unless the count of played frames is reset along with a newly loaded track.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "runner/patrol.h"
#include "runner/spin.h"
#include "runner/track_test_support.h"

namespace {

class MoversTest : public TrackTest {
  protected:
    // Frames of 1/60 s until `seconds` of the cycle have played (the cycle starts the frame after).
    void PlayTo(float seconds) {
        // Taking the difference of whole frame numbers keeps rounding errors from adding up over
        // the samples.
        const int frame = static_cast<int>(std::lround(seconds * 60.0f));
        Frames(frame - played_);
        played_ = frame;
    }
    int played_ = 0;
};

TEST_F(MoversTest, PatrolPausesBeforeEachLegAndLoops) {
    const struct Case {
        const char* fields;
        float delay;
    } setups[] = {{"", 0.0f}, {R"(, "delay": 1)", 1.0f}};
    // Defaults: 0.25 s pause, 1 s leg out, 0.25 s pause, 1 s back; 2.5 s a cycle.
    const struct {
        float t, x;
    } samples[] = {{0.2f, 0.0f}, {0.75f, 2.0f}, {1.25f, 4.0f}, {1.45f, 4.0f}, {2.0f, 2.0f},
                   {2.5f, 0.0f}, {2.7f, 0.0f},  {3.25f, 2.0f}, {3.75f, 4.0f}, {5.0f, 0.0f}};
    for (const auto& s : setups) {
        SCOPED_TRACE(s.fields);
        ASSERT_TRUE(
            Load({std::string(R"({"name": "Patrol", "components": [{"type": "Patrol", "start": [0, 1, 7],
            "end": [4, 1, 7], "move": "Mover")") +
                  s.fields + R"(}], "children": [{"name": "Mover"}]})"}));
        // The track was just loaded again, so its cycle starts from zero.
        played_ = 0;
        const auto* mover = Find("Patrol/Mover")->transform();
        EXPECT_EQ(mover->localPosition, glm::vec3(0, 1, 7));
        for (const auto& p : samples) {
            PlayTo(s.delay + p.t);
            // A leg covers 4 units in 1 s, on average about 0.067 a frame, so the tolerance allows
            // for one frame.
            EXPECT_NEAR(mover->localPosition.x, p.x, 0.07f) << "at " << p.t;
            EXPECT_FLOAT_EQ(mover->localPosition.z, 7.0f);
        }
    }
}

TEST_F(MoversTest, SpinTurnsAllTheWayRoundAndAgain) {
    ASSERT_TRUE(
        Load({R"({"name": "Spin", "components": [{"type": "Spin", "end": [0, 360, 0], "move": "."}]})"}));
    const auto* t = Find("Spin")->transform();
    // Turning by 360 degrees ends in the starting orientation, so samples at the quarter turns are
    // what prove the object goes round: at 1.25 s it faces along x. Times past 5 s cover the
    // second round.
    for (float time : {1.25f, 2.5f, 3.75f, 4.9f, 6.25f, 8.75f}) {
        PlayTo(time);
        const float yaw = glm::two_pi<float>() * std::fmod(time, 5.0f) / 5.0f;
        const glm::vec3 f = t->Forward();
        EXPECT_NEAR(f.x, std::sin(yaw), 0.02f) << "at " << time;
        EXPECT_NEAR(f.z, std::cos(yaw), 0.02f) << "at " << time;
    }
}

}  // namespace
