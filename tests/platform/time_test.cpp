#include <gtest/gtest.h>

#include "platform/engine/time.h"
#include "platform/engine_test_support.h"

using engine::Time;

class TimeTest : public EngineTest {};

TEST_F(TimeTest, SmoothDeltaTimeFollowsTheFrameTimeAndSoftensASpike) {
    Frames(1, 1.0 / 60.0);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 1.0f / 60.0f, 1e-6f);  // the first frame is its own average
    Frames(10, 1.0 / 60.0);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 1.0f / 60.0f, 1e-6f);
    Frames(1, 0.1);  // one stalled frame moves the average a fifth of the way
    EXPECT_NEAR(Time::DeltaTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.8f / 60.0f + 0.02f, 1e-6f);
    Frames(30, 1.0 / 60.0);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 1.0f / 60.0f, 1e-4f);
    Time::SetTimeScale(0.5f);  // game time: it follows the scale
    Frames(40, 1.0 / 60.0);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.5f / 60.0f, 1e-4f);
    Time::SetTimeScale(1.0f);
}
