/*
 * Checks the damped smoothing functions for floats, vectors and angles by stepping them as a frame
 * loop would. A step takes the current value and returns the next, while the velocity is carried
 * through a reference argument and must be kept from one step to the next. The tests look at
 * single steps as well as where the motion ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math.h"

using namespace engine;

TEST(SmoothDamp, ConvergesWithoutOvershootAndHonoursMaxSpeed) {
    struct Case {
        float from, to, smoothTime, maxSpeed, dt;
    } cases[] = {
        {0.0f, 10.0f, 0.3f, kInfinity, 1.0f / 60.0f}, {5.0f, -3.0f, 0.1f, kInfinity, 1.0f / 30.0f},
        {0.0f, 1.0f, 1.0f, kInfinity, 0.25f},         {0.0f, 10.0f, 0.3f, 2.0f, 1.0f / 60.0f},
        {2.0f, 2.0f, 0.3f, kInfinity, 1.0f / 60.0f},  {0.0f, 1.0f, 0.0f, kInfinity, 1.0f / 60.0f},
    };
    for (const Case& c : cases) {
        float x = c.from, v = 0.0f;
        // Multiplying by the direction lets one check serve both ways: from 5 to -3 dir is -1, so
        // x = -4 gives (-4 + 3) * -1 = 1, an overshoot.
        float dir = c.to >= c.from ? 1.0f : -1.0f;
        float prev = x;
        // At the speed cap of 2 the 10 units need at least 5 s, or 300 steps; 2000 steps give
        // about 33 s.
        for (int i = 0; i < 2000; ++i) {
            x = SmoothDamp(x, c.to, v, c.smoothTime, c.maxSpeed, c.dt);
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(v));
            EXPECT_LE((x - c.to) * dir, 1e-6f) << "overshoot at step " << i << " from " << c.from;
            EXPECT_GE((x - prev) * dir, -1e-6f) << "moved backwards at step " << i;
            if (c.maxSpeed < kInfinity) {
                EXPECT_LE(std::fabs(x - prev), c.maxSpeed * c.dt * 1.001f);
            }
            prev = x;
        }
        EXPECT_NEAR(x, c.to, 1e-3f) << c.from << " -> " << c.to;
    }
}

TEST(SmoothDamp, SettlesInAboutTheSmoothTime) {
    // the spring x = 1 - (1 + wt) e^-wt with w = 2 / smoothTime: 59% after smoothTime, 98% after three
    float x = 0.0f, v = 0.0f;
    const float dt = 1.0f / 120.0f;
    // 60 steps of 1/120 s are one smoothTime of 0.5 s; the 120 after them bring the total to
    // three.
    for (int i = 0; i < 60; ++i)
        x = SmoothDamp(x, 1.0f, v, 0.5f, kInfinity, dt);
    EXPECT_GT(x, 0.55f);
    EXPECT_LT(x, 0.65f);
    for (int i = 0; i < 120; ++i)
        x = SmoothDamp(x, 1.0f, v, 0.5f, kInfinity, dt);
    EXPECT_GT(x, 0.97f);
}

TEST(SmoothDamp, ZeroOrNegativeTimeStepChangesNothing) {
    float v = 3.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, v, 0.2f, kInfinity, 0.0f), 1.0f);
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, v, 0.2f, kInfinity, -0.1f), 1.0f);
    // The velocity must survive too, or a frame without elapsed time would lose the motion.
    EXPECT_EQ(v, 3.0f);
    glm::vec3 vv(1.0f);
    EXPECT_EQ(SmoothDamp(glm::vec3(0.0f), glm::vec3(1.0f), vv, 0.2f, kInfinity, 0.0f), glm::vec3(0.0f));
    EXPECT_EQ(vv, glm::vec3(1.0f));
    EXPECT_EQ(SmoothDampAngle(10.0f, 20.0f, v, 0.2f, kInfinity, 0.0f), 10.0f);
}

TEST(SmoothDamp, AnglesTurnTheShortWayRound) {
    struct Case {
        float from, to, end;
    } cases[] = {
        {350.0f, 10.0f, 370.0f}, {10.0f, 350.0f, -10.0f}, {0.0f, 180.0f, 180.0f}, {90.0f, 90.0f, 90.0f}};
    for (const Case& c : cases) {
        float a = c.from, v = 0.0f;
        for (int i = 0; i < 600; ++i) {
            float next = SmoothDampAngle(a, c.to, v, 0.2f, kInfinity, 1.0f / 60.0f);
            // The angle is not wrapped: 350 to 10 is a turn of +20 and ends at 370. A jump across
            // the wrap would be about 340 degrees, far over this bound.
            EXPECT_LE(std::fabs(next - a), 20.0f);
            a = next;
        }
        EXPECT_NEAR(a, c.end, 1e-2f) << c.from << " -> " << c.to;
    }
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
    // 540 is 180 after a full turn, and the tie between both ways goes to +180.
    EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 540.0f), 180.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(720.0f, -30.0f), -30.0f);
}

TEST(SmoothDamp, PointsMoveStraightAndCapTheirSpeed) {
    glm::vec3 p(0.0f), v(0.0f), target(3.0f, 0.0f, 4.0f);
    glm::vec3 prev = p;
    for (int i = 0; i < 600; ++i) {
        p = SmoothDamp(p, target, v, 0.3f, 1.0f, 1.0f / 60.0f);
        // The cap is on the length of the move, not on each axis.
        EXPECT_LE(glm::length(p - prev), 1.0f / 60.0f * 1.001f);
        EXPECT_NEAR(p.x * 4.0f, p.z * 3.0f, 1e-4f);  // on the line to the target
        prev = p;
    }
    EXPECT_NEAR(glm::length(p - target), 0.0f, 0.3f);  // 10 s at 1 unit/s would be plenty for 5
    for (int i = 0; i < 600; ++i)
        p = SmoothDamp(p, target, v, 0.3f, 1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(glm::length(p - target), 0.0f, 1e-3f);
}
