/*
 * Steps the engine through frames of chosen length and checks what runs in which frame: fixed
 * steps, coroutines, delayed calls and work posted to the main thread. A Counter component tallies
 * its callbacks, while the Steps coroutine writes a mark into the component's log each time it
 * resumes. Two tests at the end cover the vector and rotation helpers and the random generator
 * without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

using namespace engine;

namespace {
struct Counter : Behaviour {
    int fixed = 0, updates = 0;
    std::vector<std::string> log;
    void OnFixedUpdate() override { ++fixed; }
    void OnUpdate() override { ++updates; }
};

// Passes through one wait of each kind and marks every resume. It writes through c, so the
// component has to outlive the routine.
Coroutine Steps(Counter* c) {
    c->log.push_back("begin");
    co_await NextFrame{};
    c->log.push_back("next");
    co_await WaitForSeconds{0.5f};
    c->log.push_back("half");
    co_await EndOfFrame{};
    c->log.push_back("end");
}

using EngineFrame = EngineTest;
}  // namespace

TEST_F(EngineFrame, FixedStepsFollowGameTime) {
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    Frames(1, 0.0);    // starts the component
    Frames(10, 0.05);  // 0.5 s of game time = 25 fixed steps of 0.02
    EXPECT_EQ(c->fixed, 25);
    Time::SetTimeScale(0.0f);
    Frames(10, 0.05);
    EXPECT_EQ(c->fixed, 25);  // no game time, no steps
    // Updates go on at time scale 0: 1 + 10 + 10 frames.
    EXPECT_EQ(c->updates, 21);
}

TEST_F(EngineFrame, RoutinesWaitAndStopWithTheirObject) {
    GameObject* g = GameObject::Create("C");
    auto* c = g->AddComponent<Counter>();
    c->StartCoroutine(Steps(c));
    EXPECT_EQ(c->log, (std::vector<std::string>{"begin"}));  // runs at once up to its first wait
    Frames(1, 0.1);
    EXPECT_EQ(c->log.back(), "next");
    Frames(4, 0.1);
    EXPECT_EQ(c->log.size(), 2u);
    // The fifth 0.1 s frame completes the 0.5 s wait. The end-of-frame wait then finishes within
    // that same frame, so two marks appear at once.
    Frames(1, 0.1);
    EXPECT_EQ(c->log, (std::vector<std::string>{"begin", "next", "half", "end"}));

    c->log.clear();
    c->StartCoroutine(Steps(c));
    g->SetActive(false);
    g->SetActive(true);
    Frames(3, 0.1);
    EXPECT_EQ(c->log, (std::vector<std::string>{"begin"}));  // deactivation stopped it
}

TEST_F(EngineFrame, DelayedCallsByName) {
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    int a = 0, b = 0;
    c->Invoke("A", 0.3f, [&] { ++a; });
    c->Invoke("B", 0.3f, [&] { ++b; });
    EXPECT_TRUE(c->IsInvoking("A"));
    c->CancelInvoke("B");
    Frames(2, 0.1);
    EXPECT_EQ(a, 0);
    // Goes on to 0.4 s, clear of the 0.3 s mark, so rounding in the sum of frame times does not
    // matter.
    Frames(2, 0.1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(c->IsInvoking("A"));
}

TEST_F(EngineFrame, MainThreadQueueRunsAtTheNextFrame) {
    int ran = 0;
    rt_->PostToMainThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    Frames(1);
    EXPECT_EQ(ran, 1);
}

TEST(EngineMath, ConventionsOfTheGame) {
    EXPECT_EQ(Cross({0, 0, 1}, {0, 1, 0}), glm::vec3(-1, 0, 0));
    // A vector this short counts as zero and is not scaled up to unit length.
    EXPECT_EQ(Normalize({0, 0.000001f, 0}), glm::vec3(0));
    glm::quat q = LookRotation({1, 0, 0}, {0, 1, 0});
    glm::vec3 f = q * glm::vec3(0, 0, 1), u = q * glm::vec3(0, 1, 0);
    EXPECT_NEAR(f.x, 1.0f, 1e-6f);
    EXPECT_NEAR(u.y, 1.0f, 1e-6f);
    // A zero direction gives the identity rotation; glm::quat takes w first.
    EXPECT_EQ(LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
    glm::vec3 e = ToEulerDegrees(EulerDegrees({10, 20, 30}));
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    EXPECT_NEAR(e.z, 30.0f, 1e-3f);
}

TEST(EngineRandom, SeededAndInclusive) {
    Random::Seed(7);
    float a = Random::Value();
    Random::Seed(7);
    EXPECT_EQ(Random::Value(), a);
    // Queued values come out in order ahead of generated ones. The 1.0 reaches the float Range
    // below, where 2 + 1 * (4 - 2) = 4 shows that its upper end is included.
    Random::QueueValues({0.0f, 1.0f});
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);
    for (int i = 0; i < 200; ++i) {
        // The int Range leaves its upper end out, so 2 must not appear.
        int r = Random::Range(0, 2);
        EXPECT_TRUE(r == 0 || r == 1);
    }
}
