/*
 * Exercises an object pool that clones a source object under its own game object, hands out
 * entries by switching them on and takes them back by switching them off. The fixture fills the
 * tag "coin" with three entries before each test. Spawn reuses a free entry before it clones
 * another, and a delayed Despawn needs frames to run before it takes effect. Entries can be
 * destroyed behind the pool's back, so the tests also cover lists with dead entries.
 */
#include <gtest/gtest.h>

#include "core/cool_pool.h"
#include "core_test_support.h"
#include "platform/log/log.h"

using engine::GameObject;

namespace {
class CoolPoolTest : public CoreTest {
  protected:
    void SetUp() override {
        // The engine has to be running before the pool instance and the coin can be made.
        CoreTest::SetUp();
        pool = CoolPool::Instance();
        ASSERT_NE(pool, nullptr);
        coin = GameObject::Create("Coin");
        pool->Init("coin", coin, 3);
    }
    size_t Size(const std::string& tag) { return pool->pooledDict[tag].size(); }
    CoolPool* pool = nullptr;
    GameObject* coin = nullptr;
};
}  // namespace

TEST_F(CoolPoolTest, InitMakesSwitchedOffChildrenOfThePool) {
    ASSERT_EQ(Size("coin"), 3u);
    for (auto& entry : pool->pooledDict["coin"]) {
        EXPECT_FALSE(entry->ActiveSelf());
        EXPECT_EQ(entry->Parent(), pool->gameObject());
    }
    pool->Init("coin", coin, 2);  // a longer list keeps its entries
    EXPECT_EQ(Size("coin"), 3u);
}

TEST_F(CoolPoolTest, SpawnHandsOutFreeEntriesThenGrows) {
    auto& list = pool->pooledDict["coin"];
    for (size_t i = 0; i < 3; ++i) {
        GameObject* g = pool->Spawn("coin");
        EXPECT_EQ(g, list[i].Get());
        EXPECT_TRUE(g->ActiveSelf());
    }
    GameObject* fourth = pool->Spawn("coin");
    ASSERT_NE(fourth, nullptr);
    // The list grew by one because all three entries were active. The clone stays in the list, so
    // it can be reused later.
    EXPECT_EQ(Size("coin"), 4u);
    EXPECT_EQ(fourth->Parent(), pool->gameObject());
    EXPECT_TRUE(fourth->ActiveSelf());
}

TEST_F(CoolPoolTest, UnknownOrEmptyTagsSpawnNothing) {
    EXPECT_EQ(pool->Spawn("gem"), nullptr);
    pool->Init("empty", nullptr, 0);
    EXPECT_EQ(pool->Spawn("empty"), nullptr);
    // every entry destroyed: nothing left to clone from
    for (auto& entry : pool->pooledDict["coin"])
        engine::Destroy(entry.Get());
    // Destruction is carried out by the frame, so one must pass before the entries read as gone.
    Frames(1);
    EXPECT_EQ(pool->Spawn("coin"), nullptr);
}

TEST_F(CoolPoolTest, DelayedDespawnWaitsForGameTime) {
    GameObject* a = pool->Spawn("coin");
    GameObject* b = pool->Spawn("coin");
    pool->Despawn("coin", a, 0.5f);
    pool->Despawn("coin", b, 0.5f);
    Frames(20, 0.02);  // 0.4 s
    EXPECT_TRUE(a->ActiveSelf());
    engine::Destroy(b);  // gone before its time: nothing happens
    // Ten more steps bring the time to 0.6 s, past the 0.5 s delay.
    Frames(10, 0.02);
    EXPECT_FALSE(a->ActiveSelf());

    GameObject* c = pool->Spawn("coin");
    pool->Despawn("coin", c);
    EXPECT_FALSE(c->ActiveSelf());
    pool->Despawn("gem", pool->Spawn("coin"));  // unknown tag: left on
    pool->Despawn("coin", nullptr);
}

TEST_F(CoolPoolTest, InitAgainSwitchesEverythingOffAndClearForgetsTags) {
    GameObject* inUse = pool->Spawn("coin");
    // Entry 2 is a free one, because the single Spawn took entry 0.
    engine::Destroy(pool->pooledDict["coin"][2].Get());
    Frames(1);
    // Two live entries remain and two are asked for, so nothing is cloned.
    pool->Init("coin", coin, 2);
    EXPECT_FALSE(inUse->ActiveSelf());
    EXPECT_EQ(Size("coin"), 2u);  // the destroyed entry was dropped

    GameObject* again = pool->Spawn("coin");
    pool->Clear();
    EXPECT_FALSE(again->ActiveSelf());
    EXPECT_TRUE(pool->pooledDict.empty());
    EXPECT_EQ(pool->Spawn("coin"), nullptr);
    EXPECT_EQ(again->Parent(), pool->gameObject());  // not destroyed
}
