/*
 * Exercises the static helpers of Utils: layers set down an object tree, random signs and points,
 * a vector reduced to two axes, and toasts. Random results are made repeatable with a seed or with
 * queued draws. For toasts a fake Android bridge records the calls and holds back interface-thread
 * work until RunUiThread; with no fake installed, the text ends up in the ToastQueue. The random
 * queue and the bridge are shared between tests, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utils.h"
#include "platform/android/fake_android_bridge.h"
#include "platform/android/toast_queue.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine_test_support.h"

using kestrune::Utils;

namespace {
class UtilsTest : public EngineTest {
  protected:
    void TearDown() override {
        engine::Random::ClearQueue();
        engine::AndroidBridge::Set(nullptr);
        EngineTest::TearDown();
    }
    // The reference is taken before the pointer is given away, because f is empty after the move.
    // It serves until TearDown replaces the bridge.
    engine::FakeAndroidBridge& InstallFake() {
        auto f = std::make_unique<engine::FakeAndroidBridge>();
        auto& ref = *f;
        engine::AndroidBridge::Set(std::move(f));
        return ref;
    }
};
}  // namespace

TEST_F(UtilsTest, SetLayerRecursivelyReachesTheWholeTreeAndSkipsNull) {
    // root -> a -> a1, root -> b
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* a = engine::GameObject::Create("a", root);
    engine::GameObject* a1 = engine::GameObject::Create("a1", a);
    engine::GameObject* b = engine::GameObject::Create("b", root);
    // A root of its own, which shows that the walk stays below the object it was given.
    engine::GameObject* outside = engine::GameObject::Create("outside");
    a1->SetActive(false);  // inactive objects change too
    Utils::SetLayerRecursively(root, 5);
    for (auto* g : {root, a, a1, b})
        EXPECT_EQ(g->Layer(), 5) << g->Name();
    EXPECT_EQ(outside->Layer(), 0);
    Utils::SetLayerRecursively(nullptr, 7);
}

TEST_F(UtilsTest, RandomSignIsMinusOneOrOneAndBothCome) {
    engine::Random::Seed(7);
    int minus = 0, plus = 0;
    for (int i = 0; i < 200; ++i) {
        int s = Utils::RandomSign();
        ASSERT_TRUE(s == -1 || s == 1) << s;
        (s < 0 ? minus : plus)++;
    }
    // About 100 of each sign are expected in 200 draws, so 60 leaves wide room, and the fixed seed
    // repeats the same draws on each run.
    EXPECT_GT(minus, 60);
    EXPECT_GT(plus, 60);
}

TEST_F(UtilsTest, RandomWithinTriangleFromQueuedDraws) {
    const std::vector<glm::vec2> tri = {{0, 0}, {4, 0}, {0, 2}, {9, 9}};  // the fourth is ignored
    // The points follow (1 - s)A + s(1 - r2)B + s r2 C, where s is the square root of r1. For 0.25
    // and 0.5, s is 0.5 and the weights are 0.5, 0.25 and 0.25, giving (0.25 * 4, 0.25 * 2) = (1,
    // 0.5). With r1 = 0 the result is A whatever r2 is.
    const struct {
        float r1, r2;
        glm::vec2 expected;
    } cases[] = {
        {0.0f, 0.7f, {0, 0}},      // A
        {1.0f, 0.0f, {4, 0}},      // B
        {1.0f, 1.0f, {0, 2}},      // C
        {0.25f, 0.5f, {1, 0.5f}},  // s = 0.5: halfway from A to the middle of BC
    };
    for (const auto& c : cases) {
        // r1 is drawn before r2. Swapped, the second case would give A instead of B.
        engine::Random::QueueValues({c.r1, c.r2});
        glm::vec2 p = Utils::RandomWithinTriangle(tri);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5) << c.r1 << "," << c.r2;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5) << c.r1 << "," << c.r2;
    }
}

TEST_F(UtilsTest, Vector3XZDropsY) {
    EXPECT_EQ(Utils::Vector3XZ({1, 2, 3}), glm::vec2(1, 3));
}

TEST_F(UtilsTest, ToastTwiceSetsUpOnceAndShowsOnTheInterfaceThread) {
    auto& fake = InstallFake();
    Utils::Toast("one");
    Utils::Toast("two");
    EXPECT_TRUE(Utils::PluginReady());
    EXPECT_EQ(Utils::Activity(), fake.activity);

    // Set-up once: player class -> currentActivity -> new plug-in -> SetActivity(activity).
    EXPECT_EQ(fake.Count("GetStaticField", "currentActivity"), 1);
    ASSERT_EQ(fake.Count("NewObject"), 1);
    ASSERT_EQ(fake.Count("Call", "SetActivity"), 1);
    for (const auto& r : fake.calls) {
        if (r.kind == "GetStaticField") {
            EXPECT_EQ(r.className, engine::AndroidBridge::PLAYER_CLASS);
        }
        if (r.kind == "NewObject") {
            EXPECT_EQ(r.className, "com.pellmork.utilslibrary.Utils");
        }
        if (r.name == "SetActivity") {
            EXPECT_EQ(engine::AsObject(r.args.at(0)), fake.activity);
        }
    }

    // Nothing is built before the interface thread runs the work.
    EXPECT_EQ(fake.Count("RunOnUiThread"), 2);
    EXPECT_EQ(fake.Count("CallStatic"), 0);
    fake.RunUiThread();
    std::vector<std::string> texts;
    for (const auto& r : fake.calls) {
        if (r.kind == "CallStatic") {
            EXPECT_EQ(r.className, "android.widget.Toast");
            EXPECT_EQ(r.name, "makeText");
            // Stops the test here if the count is wrong, since the lines below index the
            // arguments.
            ASSERT_EQ(r.args.size(), 3u);
            EXPECT_EQ(engine::AsObject(r.args[0]), fake.activity);
            texts.push_back(std::get<std::string>(r.args[1]));
            EXPECT_EQ(std::get<int>(r.args[2]), 0);
        }
        if (r.kind == "Call" && r.name == "show") {
            // The fake names a returned object after the call that made it, so this shows that
            // show() ran on the result of makeText.
            EXPECT_EQ(r.className, "android.widget.Toast.makeText");
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(fake.Count("Call", "show"), 2);
}

TEST_F(UtilsTest, ToastWithoutActivityShowsNothing) {
    auto& fake = InstallFake();
    // Without static fields the lookup of currentActivity finds nothing. The set-up still counts
    // as done, but no work is posted to the interface thread.
    fake.staticFields.clear();
    Utils::Toast("lost");
    EXPECT_TRUE(Utils::PluginReady());
    EXPECT_EQ(fake.Count("RunOnUiThread"), 0);
    EXPECT_EQ(fake.Count("CallStatic"), 0);
}

TEST_F(UtilsTest, DesktopToastReachesTheToastQueue) {
    Utils::Toast("No AD available");
    auto shown = engine::ToastQueue::Current();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "No AD available");
}
