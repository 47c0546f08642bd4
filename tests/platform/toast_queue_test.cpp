/*
 * Checks how long a toast stays, how it fades and how a newer one replaces it. Wait moves the test
 * clock without running frames, and Current acts as the draw: its first call after Show starts the
 * toast's time.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "platform/android/toast_queue.h"
#include "platform/engine/time.h"

using engine::ToastQueue;

namespace {
class Toasts : public EngineTest {
  protected:
    void Wait(double seconds) { clock_.Advance(seconds); }
};
}  // namespace

TEST_F(Toasts, ShowsForItsDurationFromTheFirstDrawOnRealTime) {
    EXPECT_FALSE(ToastQueue::Current());
    ToastQueue::Show("Hi");
    Wait(10.0);  // not drawn yet: its time has not started
    // With game time stopped the toast must still run out.
    engine::Time::SetTimeScale(0.0f);
    ASSERT_TRUE(ToastQueue::Current());
    Wait(1.9);
    auto t = ToastQueue::Current();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "Hi");
    EXPECT_NEAR(t->remaining, 0.1f, 1e-4);
    Wait(0.11);
    EXPECT_FALSE(ToastQueue::Current());
    EXPECT_FALSE(ToastQueue::Current());
}

TEST_F(Toasts, AlphaFadesInAndOut) {
    ToastQueue::Show("Hi", ToastQueue::LONG_SECONDS);
    const float f = ToastQueue::FADE_SECONDS;
    const struct {
        // Times count from the first draw, so the loop waits only for the difference to the
        // previous case.
        double at;
        float alpha;
    } cases[] = {{0.0, 0.0f}, {f / 2, 0.5f}, {f, 1.0f}, {ToastQueue::LONG_SECONDS - f / 2, 0.5f}};
    double now = 0.0;
    for (const auto& c : cases) {
        Wait(c.at - now);
        now = c.at;
        auto t = ToastQueue::Current();
        ASSERT_TRUE(t) << c.at;
        EXPECT_NEAR(t->alpha, c.alpha, 1e-3) << c.at;
    }
}

TEST_F(Toasts, LatestReplacesEarlierAndStartsAfresh) {
    ToastQueue::Show("first");
    // Counts as the first draw; without it the first toast's time would not be running during the
    // wait.
    ToastQueue::Current();
    Wait(1.5);
    ToastQueue::Show("second");
    auto t = ToastQueue::Current();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "second");
    EXPECT_FLOAT_EQ(t->remaining, ToastQueue::SHORT_SECONDS);
    ToastQueue::Clear();
    EXPECT_FALSE(ToastQueue::Current());
}
