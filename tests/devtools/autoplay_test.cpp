#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devtools/autoplay_bot.h"
#include "platform/engine/find.h"
#include "platform/engine/run_report.h"
#include "platform/engine/scene_manager.h"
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
