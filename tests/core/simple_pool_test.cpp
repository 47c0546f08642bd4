/*
 * Checks how SimplePool hands out copies of a template object. Spawn reuses a parked object if
 * there is one and otherwise makes a numbered clone that carries a PoolMember component; Despawn
 * switches an object off and parks it for the next Spawn. An object that no pool made is destroyed
 * instead, and a pool whose template is gone returns null.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/simple_pool.h"
#include "core_test_support.h"
#include "platform/engine/find.h"
#include "platform/log/log.h"

using engine::GameObject;

namespace {
class SimplePoolTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        bullet = GameObject::Create("Bullet");
    }
    GameObject* Spawn(glm::vec3 pos = glm::vec3(0.0f), glm::quat rot = glm::quat(1, 0, 0, 0)) {
        return SimplePool::Spawn(bullet, pos, rot);
    }
    GameObject* bullet = nullptr;
};
}  // namespace

TEST_F(SimplePoolTest, NewClonesAreNumberedAndParkedOnesComeBackInPlace) {
    GameObject* a = Spawn();
    GameObject* b = Spawn();
    EXPECT_EQ(a->Name(), "Bullet (1)");
    EXPECT_EQ(b->Name(), "Bullet (2)");
    ASSERT_NE(a->GetComponent<SimplePool::PoolMember>(), nullptr);

    SimplePool::Despawn(a);
    EXPECT_FALSE(a->ActiveSelf());
    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject* again = Spawn({1, 2, 3}, turn);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->transform()->Position(), glm::vec3(1, 2, 3));
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(again->transform()->Rotation(), turn), 1.0f, 1e-6f);
}

TEST_F(SimplePoolTest, PreloadParksObjectsAheadOfUse) {
    SimplePool::Preload(bullet, 4);
    // Passing true also counts switched-off objects, which is what parked ones are.
    auto count = [] { return engine::FindObjectsOfType<SimplePool::PoolMember>(true).size(); };
    EXPECT_EQ(count(), 4u);
    EXPECT_TRUE(engine::FindObjectsOfType<SimplePool::PoolMember>().empty());  // all switched off
    std::set<GameObject*> got;
    for (int i = 0; i < 4; ++i)
        got.insert(Spawn());
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(count(), 4u);
    // The four parked objects are all in use, so a fifth is made and the numbering goes on.
    EXPECT_EQ(Spawn()->Name(), "Bullet (5)");
}

TEST_F(SimplePoolTest, DestroyedParkedObjectsAreSkipped) {
    GameObject* a = Spawn();
    GameObject* b = Spawn();
    SimplePool::Despawn(a);
    SimplePool::Despawn(b);  // b on top
    engine::Destroy(b);
    Frames(1);
    // The last parked object comes out first, so the destroyed b is met and dropped before a.
    EXPECT_EQ(Spawn(), a);
}

TEST_F(SimplePoolTest, DespawningTwiceHandsTheSameObjectOutTwice) {
    GameObject* a = Spawn();
    SimplePool::Despawn(a);
    SimplePool::Despawn(a);
    EXPECT_EQ(Spawn(), a);
    EXPECT_EQ(Spawn(), a);
    // Only one clone has been made so far, so the new one is number 2.
    EXPECT_EQ(Spawn()->Name(), "Bullet (2)");
}

TEST_F(SimplePoolTest, AnObjectNoPoolMadeIsDestroyed) {
    GameObject* stray = GameObject::Create("Stray");
    // The reference turns false once its object is destroyed; the raw pointer could not be tested
    // then.
    engine::Ref<GameObject> ref = stray;
    engine::LogCapture log;
    SimplePool::Despawn(stray);
    EXPECT_EQ(log.Count(engine::LogLevel::Info,
                        "Object 'Stray' wasn't spawned from a pool. Destroying it instead."),
              1);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(SimplePoolTest, APoolWhoseTemplateIsGoneSpawnsNothing) {
    SimplePool::Pool pool(bullet, 2);
    engine::Destroy(bullet);
    Frames(1);
    engine::LogCapture log;
    EXPECT_EQ(pool.Spawn({}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains("template has been destroyed"));
}
