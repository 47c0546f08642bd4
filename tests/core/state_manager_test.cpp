/*
 * Drives a StateManager through its public calls and compares the order of Enter, Exit and Execute
 * with the order expected. The fixture registers two recording states under Phase keys and hands
 * itself to Configure, so the data that reaches Enter can be recognised. Both states append to one
 * list, g_calls, which keeps the relative order of calls made on different objects; SetUp empties
 * it before a test begins. The tests cover switching, an unknown key and a key added twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game_state_base.h"
#include "core/state_manager.h"
#include "core_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/log/log.h"

namespace {
std::vector<std::string> g_calls;

enum class Phase { Idle, Run };
enum class Other { Zero };
// Gives Phase keys the names that come back in the log lines and in CurrentStateKey()->name. Other
// has no such function, so its key goes by its number.
std::string EnumName(Phase p) {
    return p == Phase::Idle ? "Idle" : "Run";
}

class Recorded : public State {
  public:
    explicit Recorded(std::string n) : name(std::move(n)) {}
    std::string name;
    std::any entered;
    void Enter(std::any data) override {
        entered = data;
        g_calls.push_back(name + ".Enter");
    }
    void Exit() override { g_calls.push_back(name + ".Exit"); }
    void Execute() override { g_calls.push_back(name + ".Execute"); }
};

// Overrides no Enter, so entering it runs the one from GameStateBase.
class Quiet : public GameStateBase {
  public:
    void Exit() override {}
    void Execute() override { g_calls.push_back("Quiet.Execute"); }
};

class StateManagerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        g_calls.clear();
        sm = engine::GameObject::Create("Owner")->AddComponent<StateManager>();
        // Here `this` is a StateManagerTest*. std::any_cast needs exactly that type; inside a test
        // body `this` would point to the class TEST_F derives, and the cast in the first test
        // would throw.
        sm->Configure(this);
        sm->AddState(Phase::Idle, idle);
        sm->AddState(Phase::Run, run);
    }
    StateManager* sm = nullptr;
    std::shared_ptr<Recorded> idle = std::make_shared<Recorded>("Idle");
    std::shared_ptr<Recorded> run = std::make_shared<Recorded>("Run");
};
}  // namespace

TEST_F(StateManagerTest, ChangesCallExitThenEnterAndLogTheKey) {
    sm->UpdateExecute();  // no state yet: nothing
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(sm->CurrentStateKey());

    engine::LogCapture log;
    sm->ChangeState(Phase::Idle);
    sm->ChangeState(Phase::Run);
    sm->UpdateExecute();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Idle.Enter", "Idle.Exit", "Run.Enter", "Run.Execute"}));
    EXPECT_EQ(sm->LastState(), idle.get());
    EXPECT_EQ(sm->CurrentState(), run.get());
    EXPECT_EQ(sm->CurrentStateKey()->name, "Run");
    EXPECT_EQ(std::any_cast<StateManagerTest*>(run->entered), this);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Change state to: Idle"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Change state to: Run"), 1);

    g_calls.clear();
    sm->ChangeState(Phase::Run);  // the current one again
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Run.Exit", "Run.Enter"}));
    EXPECT_EQ(sm->LastState(), run.get());
}

TEST_F(StateManagerTest, UnknownKeyThrowsAndChangesNothing) {
    sm->ChangeState(Phase::Idle);
    g_calls.clear();
    // same number, other enumeration type: another key, named by its number
    try {
        sm->ChangeState(Other::Zero);
        FAIL() << "no error";
    } catch (const StateNotFound& e) {
        EXPECT_STREQ(e.what(), "State 0 selectionMode exist in state stack");
    }
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(sm->CurrentState(), idle.get());
    // The one successful change came from no state at all, so a value here would mean that the
    // failed change had moved the states along.
    EXPECT_EQ(sm->LastState(), nullptr);
    EXPECT_EQ(sm->CurrentStateKey()->name, "Idle");
}

TEST_F(StateManagerTest, DuplicateKeyIsRefusedAndTheFirstStays) {
    auto quiet = std::make_shared<Quiet>();
    EXPECT_THROW(sm->AddState(Phase::Idle, quiet), std::invalid_argument);
    sm->AddState(Other::Zero, quiet);
    sm->ChangeState(Phase::Idle);
    EXPECT_EQ(sm->CurrentState(), idle.get());
    sm->ChangeState(Other::Zero);
    sm->UpdateExecute();
    EXPECT_EQ(g_calls.back(), "Quiet.Execute");
}
