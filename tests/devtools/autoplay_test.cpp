#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devtools/autoplay_bot.h"
#include "platform/engine/find.h"
#include "platform/engine/random.h"
#include "platform/engine/run_report.h"
#include "platform/engine/scene_manager.h"
#include "runner/calculation.h"
#include "runner/calculation_gate.h"
#include "runner/gem.h"
#include "runner/player.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "runner/runner_test_support.h"

namespace {
class AutoplayTest : public RunnerTest {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        rt_->AddSystem(std::make_shared<AutoplayBot>());
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("RunnerDemo", engine::LoadSceneMode::Single));
    }
};
}  // namespace

TEST_F(AutoplayTest, RunsTheDemoRoadThroughBonusesAndReportsIt) {
    Frames(900);
    auto* pc = engine::FindObjectOfType<PlayerController>();
    ASSERT_TRUE(pc);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));  // held the whole way, through the input queue
    EXPECT_GT(pc->Distance(), 50.0f);               // over the road's seams, gravity taken whole
    EXPECT_GE(RunStats::Count("TallGate") + RunStats::Count("WeightGate"), 3);
    EXPECT_GE(RunStats::Count("Gem"), 3);
    EXPECT_EQ(Gem::Earned, RunStats::Count("Gem") * Gem::VALUE);
    const Player* p = pc->gameObject()->GetComponentInChildren<Player>();
    EXPECT_FALSE(p->Dead());
    EXPECT_GT(p->Tall() + p->Weight(), Player::baseTall + Player::baseWeight);  // bonuses chosen

    rt_->Quit();
    const nlohmann::json& r = engine::RunReport::Doc()["runner"];
    EXPECT_FLOAT_EQ(r["tall"].get<float>(), p->Tall());
    EXPECT_FLOAT_EQ(r["weight"].get<float>(), p->Weight());
    EXPECT_FLOAT_EQ(r["power"].get<float>(), p->Power());
    EXPECT_EQ(r["dead"].get<bool>(), false);
    EXPECT_FLOAT_EQ(r["distance"].get<float>(), pc->Distance());
    EXPECT_EQ(r["taken"]["Gem"].get<int>(), RunStats::Count("Gem"));
    EXPECT_EQ(r["gems"].get<int>(), Gem::Earned);
}

// The hill demo: up and down two hills, the second taken with a kicker on its slope, at full
// speed the whole way, and back on the level road at its end.
TEST_F(AutoplayTest, RunsTheHillDemoOverItsHillsAtFullSpeed) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("HillDemo", engine::LoadSceneMode::Single));
    Frames(60);  // found the runner and pressed
    auto* pc = engine::FindObjectOfType<PlayerController>();
    ASSERT_TRUE(pc);
    float highest = 0.0f, lowest = 0.0f;
    float z = pc->transform()->Position().z;
    for (int i = 0; i < 21 * 60; ++i) {
        Frames(1);
        const glm::vec3 at = pc->transform()->Position();
        EXPECT_GE(at.z - z, 5.0f / 60.0f * 0.95f) << "stalled at z " << at.z;
        z = at.z;
        highest = std::max(highest, at.y);
        lowest = std::min(lowest, at.y);
    }
    EXPECT_GT(z, 110.0f);
    EXPECT_GT(highest, 4.7f);  // the second hill's top, and the kicker's jump above it
    EXPECT_GT(lowest, -0.05f);
    EXPECT_NEAR(pc->transform()->Position().y, 0.0f, 0.05f);
    EXPECT_EQ(RunStats::Count("Kicker"), 1);
    EXPECT_FALSE(pc->gameObject()->GetComponentInChildren<Player>()->Dead());
}

TEST_F(AutoplayTest, ValuesBonusesOverPenaltiesAndAvoidsObstacles) {
    Frames(2);
    int bonus = 0, penalty = 0, obstacle = 0;
    // Every track object of the demo, by what the bot makes of it.
    std::vector<engine::GameObject*> stack;
    engine::ForEachRoot([&](engine::GameObject* r) { stack.push_back(r); });
    while (!stack.empty()) {
        engine::GameObject* g = stack.back();
        stack.pop_back();
        float half = 0.0f;
        const float v = AutoplayBot::Value(*g, half);
        if (v > 0.0f) ++bonus;
        if (v < 0.0f && v > -1.2f) ++penalty;
        if (v <= -1.2f) ++obstacle;
        EXPECT_GT(half, 0.0f);
        for (size_t i = 0; i < g->ChildCount(); ++i)
            stack.push_back(g->Child(i));
    }
    EXPECT_GT(bonus, 3);
    EXPECT_GT(penalty, 2);
    EXPECT_GT(obstacle, 1);
}

namespace {
class RandomAutoplayTest : public RunnerTest {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        rt_->AddSystem(std::make_shared<AutoplayBot>(AutoplayModeNamed("random")));
    }
    // The demo road run once by the random player, in a fresh runtime: for each gate pair in road
    // order, 'B' when its bonus was run through, 'P' its penalty, '-' neither, '2' both.
    std::string Run(unsigned seed) {
        TearDown();
        SetUp();
        engine::Random::Seed(seed);
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("RunnerDemo", engine::LoadSceneMode::Single));
        Frames(1);
        const std::vector<CalculationGate*> gates = engine::FindObjectsOfType<CalculationGate>();
        Frames(900);
        std::map<float, std::string> pairs;  // by distance along the road
        for (CalculationGate* g : gates) {
            std::string& taken = pairs[g->transform()->Position().z];
            if (!g->gameObject()->ActiveSelf()) taken += IsPenalty(g->calculation) ? 'P' : 'B';
        }
        std::string out;
        for (const auto& [z, taken] : pairs)
            out += taken.empty() ? '-' : taken.size() > 1 ? '2' : taken[0];
        return out;
    }
};
}  // namespace

// One side of each pair, drawn from the shared generator: the same seed plays the same road, and
// seeds differ in what they choose (a bonus or a penalty first).
TEST_F(RandomAutoplayTest, TakesOneGateOfEachPairBySeed) {
    std::set<char> firstChoices;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const std::string run = Run(seed);
        ASSERT_GE(run.size(), 3u);
        EXPECT_NE(run[0], '-');
        EXPECT_EQ(run.find('2'), std::string::npos) << run;
        firstChoices.insert(run[0]);
        EXPECT_EQ(Run(seed), run);
    }
    EXPECT_EQ(firstChoices, (std::set<char>{'B', 'P'}));
}
