/*
 * Runs tweens and sequences frame by frame and checks the values they set, the callbacks they make
 * and when they end. The functions in Tweens return handles, while the tweens themselves live in a
 * shared system that moves them on as frames pass; a handle can therefore outlast its tween. Many
 * setters and callbacks capture locals by reference, so no frame may advance a tween once those
 * locals are gone. Expected values follow from frames times step: 30 frames of kDt are half a
 * second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/time.h"
#include "platform/log/log.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace {
using TweenTest = EngineTest;

constexpr double kDt = 1.0 / 60.0;

struct Waiter : Behaviour {
    std::vector<std::string> log;
};

// The arguments are copied into the coroutine's frame, so the value comes as a pointer and is read
// only after the wait. It has to outlive the routine. The logged number shows how far the tween
// had come when the routine went on.
Coroutine AwaitTween(Waiter* w, Tween t, const float* value) {
    w->log.push_back("begin");
    co_await WaitForTween(t);
    w->log.push_back("after " + std::to_string(*value));
}

struct Overlay {
    float alpha = 1.0f;
    bool visible = true;
    Tween fade;
    void Show() {
        fade.Kill();  // without completing: the hide's completion must not run
        alpha = 1.0f;
        visible = true;
    }
    // Starts from the current alpha, so hiding in the middle of a fade causes no jump. Both
    // lambdas hold this, so the overlay must stay in place while the fade runs.
    void Hide() {
        fade.Kill();
        fade = Tweens::Float(alpha, 0.0f, 0.2f, [this](float a) { alpha = a; }).OnComplete([this] {
            visible = false;
        });
    }
};
}  // namespace

TEST(Ease, EndpointsAreExactAndCurvesAreContinuous) {
    const Ease all[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic, Ease::InOutCubic, Ease::InSine,    Ease::OutSine,   Ease::InOutSine,
                        Ease::InBack,   Ease::OutBack,    Ease::InOutBack, Ease::OutBounce, Ease::OutElastic};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f);
        // Input outside 0 to 1 is held at the nearer end.
        EXPECT_EQ(ApplyEase(e, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1.5f), 1.0f);
        // A wrong constant in one branch of a piecewise curve shows up as a jump.
        float prev = 0.0f;
        // With steps of a thousandth, a limit of 0.05 allows a slope of up to 50, enough for the
        // steep elastic curve, while a larger break between two branches fails.
        for (int i = 1; i <= 1000; ++i) {
            float v = ApplyEase(e, static_cast<float>(i) / 1000.0f);
            ASSERT_LT(std::abs(v - prev), 0.05f) << "at " << i;
            prev = v;
        }
    }
    // Default is another name for OutQuad, which at one half gives 1 - 0.5 * 0.5 = 0.75.
    EXPECT_EQ(Ease::Default, Ease::OutQuad);
    EXPECT_NEAR(ApplyEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutBack})
        EXPECT_NEAR(ApplyEase(e, 0.5f), 0.5f, 1e-6f);
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.5f), 1.05f);  // overshoot 1.70158: 1.0877
    // The usual back curve gives 1 + 2.70158 * (-0.5)^3 + 1.70158 * (-0.5)^2 = 1 - 0.3377 + 0.4254
    // = 1.0877.
    EXPECT_NEAR(ApplyEase(Ease::OutBack, 0.5f), 1.0877f, 1e-3f);
    // The back curves first pull away from the target, so early values lie below 0.
    EXPECT_LT(ApplyEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_LT(ApplyEase(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(ApplyEase(Ease::InOutBack, 0.9f), 1.0f);
}

TEST_F(TweenTest, ReachesTheTargetExactlyAtItsDurationAndCompletesOnce) {
    struct Case {
        float duration;
        int frames;  // frames of kDt that cover the duration
        Ease ease;
    };
    // At 60 frames a second 0.45 s is 27 frames and 0.2 s is 12. A duration of zero still needs
    // one frame, in which it updates and completes.
    const Case cases[] = {{1.0f, 60, Ease::Default},
                          {0.45f, 27, Ease::OutBack},
                          {0.2f, 12, Ease::OutElastic},
                          {0.0f, 1, Ease::Linear}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        float value = 0.0f;
        std::vector<std::string> events;
        Tween t = Tweens::Float(0.3f, 0.7f, c.duration, [&](float v) { value = v; })
                      .SetEase(c.ease)
                      .OnUpdate([&] { events.push_back("update"); })
                      .OnComplete([&] { events.push_back("complete"); });
        EXPECT_FLOAT_EQ(t.Duration(), c.duration);
        Frames(c.frames - 1, kDt);
        EXPECT_TRUE(c.frames == 1 || value != 0.7f);
        // One update for each frame so far, and no completion among them.
        EXPECT_EQ(events.size(), static_cast<size_t>(c.frames - 1));
        Frames(1, kDt);
        // An exact comparison: the last step has to give the end value itself, not 0.3 plus a
        // rounded 0.4.
        EXPECT_EQ(value, 0.7f);
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], "update");
        EXPECT_EQ(events.back(), "complete");
        EXPECT_FALSE(t.IsActive());
        Frames(10, kDt);
        EXPECT_EQ(value, 0.7f);
        EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
    }
    // Tweens that have ended must leave the system, not just stop changing their values.
    EXPECT_EQ(Tweens::System().ActiveCount(), 0u);
}

TEST_F(TweenTest, MadeDuringAFrameShowsItsStartValueInThatFrame) {
    struct Maker : Behaviour {
        float value = -1.0f;
        Tween t;
        void OnUpdate() override {
            // A negative value means no tween has written yet. Once the start value 2 arrives, the
            // condition stays false, so just one tween is made.
            if (!t.IsActive() && value < 0.0f)
                t = Tweens::Float(2.0f, 4.0f, 1.0f, [this](float v) { value = v; });
        }
    };
    auto* m = GameObject::Create("M")->AddComponent<Maker>();
    Frames(1, kDt);
    EXPECT_EQ(m->value, 2.0f);  // no stale value rendered for a frame
    // The frame in which a tween is made costs it no time, so the 30 frames after it give 0.5 s. A
    // tween made between frames uses the whole of the next one.
    EXPECT_EQ(m->t.Elapsed(), 0.0f);
    Frames(30, kDt);
    EXPECT_NEAR(m->t.Elapsed(), 0.5f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItStandsOrCompletes) {
    float value = 0.0f;
    int completed = 0;
    // Every tween made here writes the same value and adds to the same counter, so the counts
    // below build on one another until they are reset.
    auto make = [&] {
        return Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
            .SetEase(Ease::Linear)
            .OnComplete([&] { ++completed; });
    };

    Tween a = make();
    Frames(30, kDt);
    const float stood = value;
    EXPECT_NEAR(stood, 0.5f, 1e-3f);
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    Frames(60, kDt);
    EXPECT_EQ(value, stood);
    EXPECT_EQ(completed, 0);

    Tween b = make();
    Frames(10, kDt);
    b.Kill(true);  // at once, not on the next frame
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 1);
    // The tween has already ended, so a second kill must not complete it again.
    b.Kill(true);
    Frames(5, kDt);
    EXPECT_EQ(completed, 1);

    // From inside its own callbacks.
    completed = 0;
    // Declared before it is assigned so that the callback can capture the handle by reference; by
    // the time an update runs, the handle is set.
    Tween c;
    c = make().OnUpdate([&] {
        if (value >= 0.5f) c.Kill();
    });
    Frames(90, kDt);
    // The value grows by about 0.017 a frame, so a kill at the first update from 0.5 on leaves it
    // well below 0.55.
    EXPECT_LT(value, 0.55f);
    EXPECT_EQ(completed, 0);
    Tween d;
    d = make().OnUpdate([&] {
        if (value >= 0.5f) d.Kill(true);
    });
    // The half is reached after about 30 frames, so the value 1 after 35 can only come from the
    // completing kill.
    Frames(35, kDt);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 1);
    Frames(60, kDt);
    EXPECT_EQ(completed, 1);

    // A stale handle never reaches a newer tween that took its slot.
    Tween stale = a;
    Tween fresh = make();
    stale.Kill(true);
    // Setters on a stale handle must do nothing either; if they reached the fresh tween, it would
    // be delayed and the counter would become 100.
    stale.SetDelay(5.0f).OnComplete([&] { completed = 100; });
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(Tween().Elapsed(), 0.0f);
    Frames(61, kDt);
    // One completion from d and one from fresh, which has had 61 frames for its one second.
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, HidingAgainAfterShowingMidFade) {
    Overlay o;
    o.Hide();
    Frames(6, kDt);  // half of the 0.2 s fade
    EXPECT_GT(o.alpha, 0.0f);
    EXPECT_LT(o.alpha, 1.0f);
    o.Show();
    // Longer than the rest of the fade, so a tween that survived the kill would have lowered alpha
    // and hidden the overlay by now.
    Frames(30, kDt);
    EXPECT_EQ(o.alpha, 1.0f);
    EXPECT_TRUE(o.visible);
    o.Hide();
    Frames(12, kDt);
    EXPECT_EQ(o.alpha, 0.0f);
    EXPECT_FALSE(o.visible);
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
    GameObject* g = GameObject::Create("G");
    auto* w = g->AddComponent<Waiter>();
    int completed = 0;
    Tween move = Tweens::Move(g->transform(), {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completed; });
    // A plain Float knows of no object. SetTarget ties it to the component, so it ends with it and
    // its setter does not touch w after the object is destroyed.
    Tween onComponent =
        Tweens::Float(0, 1, 1.0f, [&](float) { w->log.push_back("step"); }).SetTarget(w).OnComplete([&] {
            ++completed;
        });
    GameObject* other = GameObject::Create("Other");
    bool after = false;
    // The first child loses its target after 10 of its 30 frames; the second moves an object that
    // stays alive.
    Tweens::NewSequence()
        .Append(Tweens::Scale(g->transform(), glm::vec3(2.0f), 0.5f))
        .Append(Tweens::Move(other->transform(), {0.0f, 3.0f, 0.0f}, 0.5f))
        .AppendCallback([&] { after = true; });
    Frames(10, kDt);
    EXPECT_TRUE(move.IsActive());
    Destroy(g);
    Frames(1, kDt);  // destroyed at the end of this frame
    Frames(120, kDt);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(onComponent.IsActive());
    EXPECT_EQ(completed, 0);
    // The sequence goes on without its lost child.
    EXPECT_TRUE(after);
    EXPECT_EQ(other->transform()->Position(), glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(Tweens::System().ActiveCount(), 0u);
}

TEST_F(TweenTest, SequencePlaysChildrenIntervalsAndCallbacksInOrder) {
    std::vector<std::string> events;
    float x = 0.0f, y = 0.0f;
    // Makes a callback that records a name with the game time in twentieths of a second, so 0.5 s
    // gives "a@10". Rounding absorbs small errors in the summed time. The name is captured by copy
    // because the parameter is gone when the callback runs.
    auto note = [&](std::string what) {
        return [&events, what] {
            events.push_back(what + "@" + std::to_string(std::lround(Time::GameTime() * 20)));
        };
    };
    Tween a = Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { x = v; }).OnComplete(note("a"));
    Tween b = Tweens::Float(0.0f, 1.0f, 0.25f, [&](float v) { y = v; }).OnComplete(note("b"));
    // Reads x when it starts, after a has moved it to 1.
    Tween c = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 5.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .OnComplete(note("c"));
    // Append puts a child at the end, Join starts b together with a, and InsertCallback takes a
    // time from the start. So a runs from 0 to 0.5, b from 0 to 0.25, the interval until 0.75,
    // where "cb" fires, and c until 1.25. The inserted callback at 0.1 adds no length.
    Sequence s = Tweens::NewSequence()
                     .Append(a)
                     .Join(b)
                     .AppendInterval(0.25f)
                     .AppendCallback(note("cb"))
                     .Append(c)
                     .InsertCallback(0.1f, note("insert"))
                     .OnComplete(note("seq"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    EXPECT_TRUE(c.IsActive());
    EXPECT_FALSE(c.IsPlaying());  // waits for the sequence to reach it

    Frames(14, 0.05);  // 0.7 s: a done, interval running
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    Frames(6, 0.05);  // 1.0 s: half of c, from 1 to 5
    EXPECT_NEAR(x, 3.0f, 1e-4f);
    EXPECT_TRUE(c.IsPlaying());
    Frames(10, 0.05);
    EXPECT_EQ(x, 5.0f);
    // @ is the time in twentieths of a second
    EXPECT_EQ(events, (std::vector<std::string>{"insert@2", "b@5", "a@10", "cb@15", "c@25", "seq@25"}));
    // The handles of the children end together with the sequence.
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(s.IsActive());

    // A playing sequence takes no additions, and a child is not killed on its own.
    LogCapture logged;
    Sequence late = Tweens::NewSequence().AppendInterval(1.0f);
    Tween child = Tweens::DelayedCall(0.0f, [] {});
    late.Append(child);
    child.Kill();
    EXPECT_TRUE(child.IsActive());
    // Additions are open until the sequence first plays: the Append above came before any frame,
    // the callback below comes after one.
    Frames(1, 0.05);
    late.AppendCallback([] {});
    EXPECT_TRUE(logged.Contains("inside a sequence"));
    EXPECT_TRUE(logged.Contains("started playing"));
}

TEST_F(TweenTest, RestartLoopsStartAgainFromRecordedStartValues) {
    GameObject* g = GameObject::Create("G");
    Transform* t = g->transform();
    int completed = 0;
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::Move(t, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
                     .Append(Tweens::Move(t, {1.0f, 1.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
                     .Append(Tweens::ScaleUniform(t, 2.0f, 0.5f))
                     .SetLoops(2, LoopType::Restart)
                     .OnComplete([&] { ++completed; });
    // Three moves of 0.5 s make 1.5 s, and the duration counts both loops.
    EXPECT_FLOAT_EQ(s.Duration(), 3.0f);
    Frames(15, 0.05);  // 0.75 s: second move half way
    EXPECT_NEAR(t->Position().y, 0.5f, 1e-4f);
    Frames(20, 0.05);  // 1.75 s: second loop, the first move half way from the origin again
    EXPECT_NEAR(t->Position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(t->Position().y, 0.0f, 1e-4f);
    EXPECT_EQ(t->localScale, glm::vec3(1.0f));  // put back before its turn comes
    // Sixty frames in all, which is 3 s and the end of the second loop; completion is counted
    // once, not once a loop.
    Frames(25, 0.05);
    EXPECT_EQ(t->Position(), glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(t->localScale, glm::vec3(2.0f));
    EXPECT_EQ(completed, 1);

    // Yoyo: the second loop plays the chain backwards, back to the start.
    t->localScale = glm::vec3(1.0f);
    // The first sequence left the object at its targets, and new tweens start from wherever it
    // stands.
    t->localPosition = glm::vec3(0.0f);
    Tweens::NewSequence()
        .Append(Tweens::Move(t, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, {1.0f, 1.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Frames(25, 0.05);  // 1.25 s: half way back along the second move
    EXPECT_NEAR(t->Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(t->Position().y, 0.5f, 1e-4f);
    Frames(15, 0.05);
    EXPECT_EQ(t->Position(), glm::vec3(0.0f));

    // A sequence inside a sequence plays as one child, its callbacks once per outer loop.
    int rings = 0;
    float z = 0.0f;
    Sequence inner = Tweens::NewSequence()
                         .Append(Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { z = v; }))
                         .AppendCallback([&] { ++rings; });
    // One outer loop lasts 0.25 + 0.5 = 0.75 s, so three make 2.25 s, the 45 frames run below.
    Sequence outer = Tweens::NewSequence().AppendInterval(0.25f).Append(inner).SetLoops(3, LoopType::Restart);
    EXPECT_FLOAT_EQ(outer.Duration(), 2.25f);
    Frames(10, 0.05);              // 0.5 s
    EXPECT_NEAR(z, 0.75f, 1e-4f);  // OutQuad of a half
    Frames(35, 0.05);
    EXPECT_EQ(rings, 3);
    EXPECT_EQ(z, 1.0f);
    EXPECT_FALSE(inner.IsActive());

    // Single tweens: loops replay from the start value read once, yoyo ends back at the start.
    struct Case {
        int loops;
        LoopType type;
        int frames;  // of 0.05 s, each loop 1 s
        float expected;
        bool active;
    };
    // A yoyo turns at each whole second. After 36 frames, 1.8 s, it is 0.8 into the way back: 10 *
    // (1 - 0.8) = 2. After 410 frames, 20.5 s, twenty loops are done, so it runs forward again and
    // stands at 5. A negative loop count never ends.
    const Case cases[] = {
        {3, LoopType::Restart, 30, 5.0f, true},  // 1.5 s: half of the second loop from 0
        {3, LoopType::Restart, 60, 10.0f, false}, {2, LoopType::Yoyo, 30, 5.0f, true},
        {2, LoopType::Yoyo, 36, 2.0f, true},                                              // on the way back
        {2, LoopType::Yoyo, 40, 0.0f, false},     {-1, LoopType::Yoyo, 410, 5.0f, true},  // endless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        float v = 0.0f;
        Tween tw = Tweens::To([&] { return v; }, [&](float n) { v = n; }, 10.0f, 1.0f)
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type);
        Frames(c.frames, 0.05);
        EXPECT_NEAR(v, c.expected, 1e-3f);
        EXPECT_EQ(tw.IsActive(), c.active);
        // Some cases are still active, and their lambdas refer to the v of this pass, so they must
        // not live into the next.
        tw.Kill();
    }
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeStands) {
    Time::SetTimeScale(0.0f);
    float scaled = 0.0f, unscaled = 0.0f;
    bool called = false;
    Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; });
    // Delay and duration together take 0.75 s, or 45 frames, so the 50 frames below suffice only
    // if the delay ignores the time scale too.
    Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { unscaled = v; }).SetUnscaled().SetDelay(0.25f);
    Tweens::DelayedCall(0.5f, [&] { called = true; }).SetUnscaled();
    Frames(50, kDt);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_TRUE(called);
    Time::SetTimeScale(1.0f);
    // The scaled tween has not moved so far; with the scale back at 1 its half second fits into
    // these 40 frames.
    Frames(40, kDt);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, DelayedStartReadsValuesWhenItBegins) {
    float v = 1.0f;
    Tween t = Tweens::To([&] { return v; }, [&](float n) { v = n; }, 0.0f, 0.5f)
                  .SetDelay(0.5f)
                  .SetEase(Ease::Linear);
    Frames(5, 0.05);
    EXPECT_FALSE(t.IsPlaying());
    v = 3.0f;  // changed during the delay: the tween starts from here
    // Fifteen frames make 0.75 s, of which 0.5 was delay. Half the tween from 3 to 0 is done,
    // giving 1.5, and Elapsed leaves the delay out.
    Frames(10, 0.05);
    EXPECT_NEAR(v, 1.5f, 1e-4f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-4f);
}

TEST_F(TweenTest, TransformTweensMoveInTheirSpaceAndLandExactly) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->localPosition = {10.0f, 0.0f, 0.0f};
    Transform* child = GameObject::Create("C", parent)->transform();
    Transform* t = GameObject::Create("G")->transform();

    Tweens::MoveY(child, 5.0f, 0.5f);       // world, one axis
    Tweens::LocalMoveX(child, 2.0f, 0.5f);  // local, another axis: the two compose
    Tweens::Move(t, {3.0f, 4.0f, 5.0f}, 0.5f);
    Tweens::ScaleUniform(t, 3.0f, 0.5f);
    Frames(10, 0.05);
    glm::vec3 p = child->Position();
    // The parent stands at x = 10, so the local 2 is 12 in the world. If either tween wrote the
    // whole position, it would undo the other's axis.
    EXPECT_NEAR(p.x, 12.0f, 1e-5f);
    EXPECT_NEAR(p.y, 5.0f, 1e-5f);
    EXPECT_EQ(t->Position(), glm::vec3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(t->localScale, glm::vec3(3.0f));

    struct Case {
        glm::vec3 euler;
        RotateMode mode;
        float halfwayYaw;  // heading of the forward vector
    };
    // Fast takes 350 degrees as -10, so half way is -5. FastBeyond360 keeps the full angle: half
    // of 540 is 270, although the end looks the same as 180.
    const Case cases[] = {
        {{0.0f, 350.0f, 0.0f}, RotateMode::Fast, -5.0f},  // the short way round
        {{0.0f, 90.0f, 0.0f}, RotateMode::FastBeyond360, 45.0f},
        {{0.0f, 540.0f, 0.0f}, RotateMode::FastBeyond360, 270.0f},  // past a full turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.y);
        t->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        Tweens::Rotate(t, c.euler, 1.0f, c.mode).SetEase(Ease::Linear);
        Frames(10, 0.05);
        glm::vec3 f = t->localRotation * kForward;
        float turn = glm::degrees(std::atan2(f.x, f.z)) - c.halfwayYaw;
        // The remainder brings the difference into -180 to 180, so a heading read as -90 matches
        // an expected 270.
        EXPECT_NEAR(std::remainder(turn, 360.0f), 0.0f, 0.01f);
        Frames(10, 0.05);
        // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 means
        // the target was reached.
        EXPECT_NEAR(std::abs(glm::dot(t->localRotation, EulerDegrees(c.euler))), 1.0f, 1e-6f);
    }

    // Two hops of height 2 from (3, 4, 5) to (7, 4, 5): the top of the first a quarter in.
    Tweens::Jump(t, {7.0f, 4.0f, 5.0f}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    // Each hop takes half a second. At 0.25 s x has gone a quarter of the way, from 3 to 4, and y
    // is at 4 + 2 = 6; at 0.5 s the first hop has landed.
    Frames(5, 0.05);
    EXPECT_NEAR(t->Position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(t->Position().y, 6.0f, 1e-5f);
    Frames(5, 0.05);
    EXPECT_NEAR(t->Position().y, 4.0f, 1e-5f);
    Frames(10, 0.05);
    EXPECT_EQ(t->Position(), glm::vec3(7.0f, 4.0f, 5.0f));
}

TEST_F(TweenTest, RoutineAwaitingATweenResumesAfterIt) {
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    float value = 0.0f;
    Tween t = Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { value = v; });
    w->StartCoroutine(AwaitTween(w, t, &value));
    // One frame short of the half second, so the routine must still be waiting.
    Frames(29, kDt);
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
    Frames(2, kDt);  // completes in one frame's AfterUpdate, the routine goes on in the next
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "after " + std::to_string(1.0f)}));

    // A killed tween lets its waiter go on too.
    w->log.clear();
    Tween k = Tweens::Float(0.0f, 2.0f, 10.0f, [&](float v) { value = v; });
    w->StartCoroutine(AwaitTween(w, k, &value));
    Frames(3, kDt);
    // Only a few frames into ten seconds, so the kill alone can be what wakes the routine, within
    // one frame.
    k.Kill();
    Frames(1, kDt);
    EXPECT_EQ(w->log.size(), 2u);
}
