/*
 * Tests an event bus that keeps one ordered list of handlers per event and calls them
 * synchronously inside PostNotification. Listener components record their ids in the shared
 * `g_calls`, so the order and number of calls can be compared directly. A handler may itself add
 * or remove handlers through `react`, which pins down what a running post sees. Handlers are
 * matched by target and method, and dead or empty ones are skipped when called.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/event_manager.h"
#include "core_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/log/log.h"

using engine::GameObject;

namespace {
std::vector<std::string> g_calls;

// A listening component; its reactions are set per test.
class Listener : public engine::Behaviour {
  public:
    std::string id;
    // Runs after the id is recorded, so a reaction that throws or changes the lists still leaves
    // its own call in `g_calls`.
    std::function<void()> react;
    void Handle(GameEvent, engine::Component*, std::any) {
        g_calls.push_back(id);
        if (react) react();
    }
    void Other(GameEvent, engine::Component*, std::any) { g_calls.push_back(id + ".other"); }
    // Builds a new handler on each call. Removal works with such a fresh one because equality
    // looks at target and method, not at the handler object.
    OnEvent Handler() { return OnEvent::Bind(this, &Listener::Handle); }
};

class EventManagerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // `g_calls` is global and outlives a test, so it has to be emptied here.
        g_calls.clear();
        bus = EventManager::Instance();
        ASSERT_NE(bus, nullptr);
    }
    Listener* Make(const std::string& id) {
        auto* l = GameObject::Create(id)->AddComponent<Listener>();
        l->id = id;
        return l;
    }
    void Post(GameEvent e = GameEvent::OnLevelStart) { bus->PostNotification(e, nullptr, {}); }
    EventManager* bus = nullptr;
};
}  // namespace

TEST(OnEventTest, EqualByTargetAndMethod) {
    Listener a, b;
    EXPECT_EQ(OnEvent::Bind(&a, &Listener::Handle), OnEvent::Bind(&a, &Listener::Handle));
    EXPECT_NE(OnEvent::Bind(&a, &Listener::Handle), OnEvent::Bind(&b, &Listener::Handle));
    EXPECT_NE(OnEvent::Bind(&a, &Listener::Handle), OnEvent::Bind(&a, &Listener::Other));
    OnEvent lambda([](GameEvent, engine::Component*, std::any) {});
    // A lambda has no target and method to compare. A copy equals its source, while a second
    // lambda with the same body does not.
    OnEvent copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_NE(lambda, OnEvent([](GameEvent, engine::Component*, std::any) {}));
    EXPECT_FALSE(OnEvent());
}

TEST_F(EventManagerTest, CallsInRegistrationOrderWithTheArguments) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    Listener* c = Make("C");
    for (Listener* l : {a, b, c})
        bus->AddListener(GameEvent::OnCoinChange, l->Handler());
    GameEvent seen{};
    engine::Component* sender = nullptr;
    int param = 0;
    // The lambda holds references to locals of this test, so it must not be called after the test
    // returns. `any_cast<int>` throws unless the parameter is exactly an int, as the 7 below is.
    bus->AddListener(GameEvent::OnCoinChange, OnEvent([&](GameEvent e, engine::Component* s, std::any p) {
                         seen = e;
                         sender = s;
                         param = std::any_cast<int>(p);
                     }));
    bus->PostNotification(GameEvent::OnCoinChange, b, 7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(seen, GameEvent::OnCoinChange);
    EXPECT_EQ(sender, b);
    EXPECT_EQ(param, 7);

    g_calls.clear();
    Post(GameEvent::OnLevelEnd);  // no list: nothing
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventManagerTest, DuplicatesAreCalledTwiceAndRemovedOneAtATime) {
    Listener* a = Make("A");
    bus->AddListener(GameEvent::OnLevelStart, a->Handler());
    bus->AddListener(GameEvent::OnLevelStart, a->Handler());
    Post();
    EXPECT_EQ(g_calls.size(), 2u);
    // a fresh listener on the same target and method removes the registered one
    bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent::Bind(a, &Listener::Handle));
    g_calls.clear();
    Post();
    EXPECT_EQ(g_calls.size(), 1u);
    // A different method on the same target does not match, so the remaining entry stays. The next
    // line shows that an event without a list is accepted too.
    bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent::Bind(a, &Listener::Other));  // not registered
    bus->RemoveEvent(GameEvent::OnLevelWarmup, a->Handler());                       // no list
    g_calls.clear();
    Post();
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(EventManagerTest, ChangesDuringAPostFollowTheLiveList) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    Listener* c = Make("C");
    Listener* late = Make("Late");
    // A removes itself: B moves into A's place and is skipped this time only
    a->react = [&] { bus->RemoveEvent(GameEvent::OnLevelStart, a->Handler()); };
    // C adds a listener: called in the same post
    bool added = false;
    c->react = [&] {
        // The guard lets C add the listener once. Without it the second post would add and call
        // "Late" a second time.
        if (!std::exchange(added, true)) bus->AddListener(GameEvent::OnLevelStart, late->Handler());
    };
    for (Listener* l : {a, b, c})
        bus->AddListener(GameEvent::OnLevelStart, l->Handler());
    // The post walks the live list by position. A at position 0 removes itself, leaving B, C.
    // Position 1 is then C, which appends Late, and position 2 is Late.
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "C", "Late"}));
    g_calls.clear();
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "C", "Late"}));
}

TEST_F(EventManagerTest, RemovingTheEventDuringAPostFinishesTheOldList) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    Listener* fresh = Make("Fresh");
    a->react = [&] {
        // Dropping the whole event detaches its list, and the AddListener after it starts a new
        // one. The running post keeps walking the old list, so B is still called and Fresh has to
        // wait for the next post.
        bus->RemoveEvent(GameEvent::OnLevelStart);
        bus->AddListener(GameEvent::OnLevelStart, fresh->Handler());
    };
    bus->AddListener(GameEvent::OnLevelStart, a->Handler());
    bus->AddListener(GameEvent::OnLevelStart, b->Handler());
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B"}));
    g_calls.clear();
    Post();  // the fresh list
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Fresh"}));
}

TEST_F(EventManagerTest, AThrowingListenerEndsThePostAndReachesThePoster) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    a->react = [] { throw std::runtime_error("listener failed"); };
    bus->AddListener(GameEvent::OnLevelStart, a->Handler());
    bus->AddListener(GameEvent::OnLevelStart, b->Handler());
    // The bus does not catch the exception, so B after A gets no call and the poster has to deal
    // with it.
    EXPECT_THROW(Post(), std::runtime_error);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A"}));
}

TEST_F(EventManagerTest, SceneLoadDropsEmptyEntriesAndLists) {
    WriteAsset("Scenes/S.json", R"({"objects": [{"name": "S"}]})");
    Listener* a = Make("A");
    Listener* b = Make("B");
    bus->AddListener(GameEvent::OnLevelStart, a->Handler());
    bus->AddListener(GameEvent::OnLevelEnd, OnEvent());
    bus->AddListener(GameEvent::OnLevelEnd, b->Handler());
    bus->AddListener(GameEvent::OnLevelEnd, OnEvent());
    // Removing the last handler leaves an empty list under the key. The clean-up at scene load is
    // what drops the key.
    bus->RemoveEvent(GameEvent::OnLevelStart, a->Handler());
    EXPECT_TRUE(bus->Listeners.contains(GameEvent::OnLevelStart));  // empty, until the clean-up
    Post(GameEvent::OnLevelEnd);                                    // empty entries are skipped
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B"}));

    engine::SceneManager::LoadSceneAsync("S", engine::LoadSceneMode::Additive);
    // The load is asynchronous, so frames must run before the clean-up can be seen.
    Frames(2);
    EXPECT_FALSE(bus->Listeners.contains(GameEvent::OnLevelStart));
    ASSERT_TRUE(bus->Listeners.contains(GameEvent::OnLevelEnd));
    // Of the three entries (empty, B, empty) only B is left.
    EXPECT_EQ(bus->Listeners[GameEvent::OnLevelEnd]->size(), 1u);
}

TEST_F(EventManagerTest, ADestroyedListenerStaysRegisteredButIsNotCalled) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    bus->AddListener(GameEvent::OnLevelStart, a->Handler());
    bus->AddListener(GameEvent::OnLevelStart, b->Handler());
    // Taken while A is alive, since Handler() cannot be called on a destroyed component. The
    // handler still matches the registered one later.
    OnEvent stale = a->Handler();
    engine::Destroy(a->gameObject());
    Frames(1);
    // The clean-up removes empty handlers but not those with a destroyed target, so the list still
    // has two entries below. An explicit RemoveEvent is needed to take A out.
    bus->RemoveRedundancies();
    Post();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B"}));
    EXPECT_EQ(bus->Listeners[GameEvent::OnLevelStart]->size(), 2u);
    bus->RemoveEvent(GameEvent::OnLevelStart, stale);
    EXPECT_EQ(bus->Listeners[GameEvent::OnLevelStart]->size(), 1u);
}
