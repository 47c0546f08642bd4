/*
 * Checks that RandomPercent turns a list of integer weights into a flat list of indices and that
 * its random picks come from that list in the same proportions. Draw tallies repeated picks by
 * index for the frequency tests, while the expansion is compared exactly.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/random_percent.h"
#include "platform/engine/random.h"
#include "platform/engine_test_support.h"
#include "platform/log/log.h"

using kestrune::RandomPercent;

namespace {
class RandomPercentTest : public EngineTest {};

std::map<int, int> Draw(const RandomPercent& rp, int n) {
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i)
        counts[rp.RandomValue()]++;
    return counts;
}
}  // namespace

TEST_F(RandomPercentTest, EachIndexRepeatsByItsPositiveWeight) {
    // An index keeps its position even when a neighbour's weight is dropped: {-2, 1, 0} yields a
    // single 1, not 0.
    const struct {
        std::vector<int> weights;
        std::vector<int> data;
    } cases[] = {
        {{2, 1, 3}, {0, 0, 1, 2, 2, 2}},
        {{0, 5}, {1, 1, 1, 1, 1}},
        {{-2, 1, 0}, {1}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RandomPercent(c.weights).Data(), c.data);
}

TEST_F(RandomPercentTest, PicksFollowTheWeights) {
    engine::Random::Seed(11);
    auto even = Draw(RandomPercent{1, 1}, 4000);
    // An even split of 4000 picks has a standard deviation of about 32, so 200 leaves wide room.
    EXPECT_NEAR(even[0], 2000, 200);
    EXPECT_NEAR(even[1], 2000, 200);  // the last entry comes too
    auto skewed = Draw(RandomPercent{1, 3}, 4000);
    EXPECT_NEAR(skewed[1], 3000, 200);
    EXPECT_EQ(Draw(RandomPercent{0, 5}, 200), (std::map<int, int>{{1, 200}}));
    EXPECT_EQ(Draw(RandomPercent{1}, 200), (std::map<int, int>{{0, 200}}));
}

TEST_F(RandomPercentTest, NoPositiveWeightGivesZeroWithAWarning) {
    engine::LogCapture log;
    EXPECT_EQ(RandomPercent({0, -1}).RandomValue(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RandomPercent: no positive weight; returning 0"), 1);
}
