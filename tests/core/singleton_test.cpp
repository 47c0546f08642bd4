/*
 * Covers the lifetime rules of the singleton components. Singleton takes a copy already in the
 * scene and leaves it there, or creates a persistent object; once that instance is destroyed,
 * Instance warns and returns null until a new runtime starts. SingletonDontDestroy makes a placed
 * copy persistent too and removes a later copy. Small scenes written as assets bring in components
 * by their registered names, and loading a scene in Single mode serves to destroy what is not
 * persistent.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/asset_manager.h"
#include "core/dont_destroy.h"
#include "core/singleton.h"
#include "core/singleton_dont_destroy.h"
#include "core_test_support.h"
#include "meta/game_manager.h"
#include "platform/engine/find.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

using engine::GameObject;
using engine::SceneManager;

class CountedManager : public Singleton<CountedManager> {
  public:
    static inline int creations = 0;
    static inline CountedManager* seenDuringCreation = nullptr;
    void OnCreate() override {
        ++creations;
        // This would recurse without end if the instance were not recorded before OnCreate runs.
        seenDuringCreation = Instance();
    }
};
ENGINE_REGISTER_COMPONENT(CountedManager, "CountedManager");

class Splash : public SingletonDontDestroy<Splash> {};
// Scene files refer to this type as TestSplash, while the object that Instance creates is named
// Splash.
ENGINE_REGISTER_COMPONENT(Splash, "TestSplash");

namespace {
bool IsPersistent(const GameObject* g) {
    return g->GetScene() == SceneManager::PersistentScene();
}

class SingletonTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Statics outlive the runtime, so counts from an earlier test would carry over.
        CountedManager::creations = 0;
        CountedManager::seenDuringCreation = nullptr;
    }
};
}  // namespace

TEST_F(SingletonTest, FirstInstanceCreatesAPersistentNamedObjectOnce) {
    CountedManager* a = CountedManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CountedManager::Instance(), a);
    EXPECT_EQ(CountedManager::creations, 1);
    // set up fully inside Instance; a nested call during creation finds the one being made
    EXPECT_EQ(CountedManager::seenDuringCreation, a);
    EXPECT_EQ(a->gameObject()->Name(), "CountedManager (Singleton)");
    EXPECT_TRUE(IsPersistent(a->gameObject()));
}

TEST_F(SingletonTest, OneInSceneIsTakenAndNotMadePersistent) {
    WriteAsset("Scenes/Level.json",
               R"({"objects": [{"name": "Mgr", "components": [{"type": "CountedManager"}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level", engine::LoadSceneMode::Single));
    CountedManager* placed = engine::FindObjectOfType<CountedManager>();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(CountedManager::Instance(), placed);
    // Still one object: Instance found the placed copy and made none.
    EXPECT_EQ(engine::FindObjectsOfType<CountedManager>().size(), 1u);
    EXPECT_FALSE(IsPersistent(placed->gameObject()));

    // it dies with its scene, and the type stays shut down
    engine::LogCapture log;
    // Loading the same scene again destroys the adopted copy and brings in a new one, so Instance
    // returns null although a CountedManager exists.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level", engine::LoadSceneMode::Single));
    EXPECT_EQ(CountedManager::Instance(), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<CountedManager>().size(), 1u);  // the new copy is not taken
}

TEST_F(SingletonTest, DestroyedTypeWarnsAndStaysEmptyForTheRun) {
    AssetManager* m = AssetManager::Instance();
    ASSERT_NE(m, nullptr);
    engine::Destroy(m->gameObject());
    Frames(1);
    engine::LogCapture log;
    EXPECT_EQ(AssetManager::Instance(), nullptr);
    EXPECT_EQ(AssetManager::Instance(), nullptr);
    const std::string warning = "[Singleton] Instance 'AssetManager' already destroyed. Returning null.";
    // Each call warns, so two calls leave two lines.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, warning), 2);
    EXPECT_EQ(engine::FindObjectOfType<AssetManager>(), nullptr);  // nothing was created

    // a new runtime (the next test, the next run) starts afresh
    rt_.reset();
    engine::RuntimeOptions o;
    o.clock = &clock_;
    // The old runtime is gone before the new one is built; the singleton's shut-down state must
    // not carry over.
    rt_ = std::make_unique<engine::Runtime>(o);
    EXPECT_NE(AssetManager::Instance(), nullptr);
}

TEST_F(SingletonTest, QuitShutsManagersDown) {
    ASSERT_NE(DontDestroy::Instance(), nullptr);
    // Quit alone shuts the type down; nothing here destroys the object by hand.
    rt_->Quit();
    engine::LogCapture log;
    EXPECT_EQ(DontDestroy::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("'DontDestroy' already destroyed"));
}

TEST_F(SingletonTest, DontDestroyKeepsItsObjectFromItsFirstFrame) {
    WriteAsset("Scenes/A.json",
               R"({"objects": [{"name": "Keep", "components": [{"type": "DontDestroy"}]}]})");
    WriteAsset("Scenes/B.json", R"({"objects": [{"name": "Other"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("A", engine::LoadSceneMode::Single));
    // The component gets a frame to make its object persistent before B replaces scene A.
    Frames(1);
    ASSERT_TRUE(SceneManager::LoadSceneNow("B", engine::LoadSceneMode::Single));
    auto* kept = engine::FindObjectOfType<DontDestroy>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->gameObject()->Name(), "Keep");
}

TEST_F(SingletonTest, DontDestroySingletonKeepsTheFirstCopy) {
    WriteAsset("Scenes/Splash.json",
               R"({"objects": [{"name": "Splash", "components": [{"type": "TestSplash"}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Splash", engine::LoadSceneMode::Single));
    Splash* first = Splash::Instance();
    ASSERT_NE(first, nullptr);
    // Unlike Singleton, this base moves a copy placed in a scene to the persistent scene.
    EXPECT_TRUE(IsPersistent(first->gameObject()));

    ASSERT_TRUE(SceneManager::LoadSceneNow("Splash", engine::LoadSceneMode::Single));
    // The second copy is gone after this frame, and the exact list below shows that the first one
    // survived.
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<Splash>(), std::vector<Splash*>{first});
    EXPECT_EQ(Splash::Instance(), first);
}

TEST_F(SingletonTest, DontDestroySingletonCreatesAnObjectNamedAfterItsType) {
    Splash* s = Splash::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->Name(), "Splash");
    EXPECT_TRUE(IsPersistent(s->gameObject()));
    EXPECT_EQ(Splash::Instance(), s);
}

TEST_F(SingletonTest, GameManagerStartsUpWhenCreated) {
    WriteAsset("Scenes/Boot.json",
               R"({"objects": [{"name": "Boot", "components": [{"type": "GameManager"}]}]})");
    EXPECT_FALSE(GameManager::Initialized);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot", engine::LoadSceneMode::Single));
    // No frame has run since the load, so the start-up work, frame rate included, is done while
    // the component is created.
    EXPECT_TRUE(GameManager::Initialized);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    auto* gm = engine::FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(IsPersistent(gm->gameObject()));
}
