/*
 * Checks the percentile store behind the frame report against a plain sort of the same values, and
 * the counters that give medians of allocations, draw calls and triangles. Values go in one at a
 * time through Add, and the percentiles are read afterwards. Large values may come back slightly
 * off because they share buckets, so the comparisons allow a relative error of 1/256 plus one
 * unit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/frame_counters.h"
#include "app/frame_stats.h"

namespace {
// The nearest rank of the sorted values, as the report always gave it.
double Exact(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // Adding 0.5 before the cast rounds to the nearest rank: 5001 values at p = 99 give 4950.5, so
    // index 4950. `v` must not be empty, since size() - 1 would wrap around.
    size_t idx = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(idx, v.size() - 1)];
}
}  // namespace

TEST(FrameStats, PercentilesMatchTheSortedValues) {
    // The fixed seed gives the same generator sequence on every run.
    std::mt19937 rng(7);
    struct Case {
        const char* name;
        double unit;
        std::vector<double> values;
        double tolerance;  // relative; 0: exact
    };
    std::vector<Case> cases;
    {
        Case c{"small counts are exact", 1.0, {}, 0.0};
        std::uniform_int_distribution<int> d(0, 120);
        for (int i = 0; i < 5001; ++i)
            c.values.push_back(d(rng));
        cases.push_back(std::move(c));
    }
    {
        Case c{"frame times in ms with a long tail", 0.001, {}, 1.0 / 256};
        std::lognormal_distribution<double> d(1.5, 0.6);
        for (int i = 0; i < 20000; ++i)
            c.values.push_back(d(rng));
        cases.push_back(std::move(c));
    }
    {
        Case c{"triangle counts", 1.0, {}, 1.0 / 256};
        std::uniform_int_distribution<int> d(20000, 90000);
        for (int i = 0; i < 3000; ++i)
            c.values.push_back(d(rng));
        cases.push_back(std::move(c));
    }
    cases.push_back({"one value", 0.001, {16.667}, 1.0 / 256});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameStats s(c.unit);
        for (double v : c.values)
            s.Add(v);
        EXPECT_EQ(s.Count(), c.values.size());
        for (double p : {0.0, 50.0, 99.0, 100.0}) {
            const double want = Exact(c.values, p);
            // For the single value 16.667 the allowance is 16.667 / 256 + 0.001, about 0.066 ms.
            EXPECT_NEAR(s.Percentile(p), want, c.tolerance * want + c.unit) << "p" << p;
        }
    }
}

TEST(FrameStats, OddValuesStayInRange) {
    FrameStats s(0.001);
    EXPECT_EQ(s.Percentile(50), 0.0) << "no frames";
    // The negative value and the NaN both count as frames, and the lowest percentile reads 0.
    s.Add(-3.0);
    s.Add(std::nan(""));
    s.Add(1e300);
    EXPECT_EQ(s.Count(), 3u);
    EXPECT_EQ(s.Percentile(0), 0.0);
    EXPECT_GT(s.Percentile(100), 1e8) << "clamped to the largest bucket, not wrapped";
    EXPECT_TRUE(std::isfinite(s.Percentile(100)));
}

TEST(FrameCounters, MediansOfTheSteadyStateElseOfTheEarlyFrames) {
    FrameCounters shortRun;
    shortRun.Add(0.0, 900, 1, 1);  // the first frame never counts
    shortRun.Add(0.5, 2, 40, 3000);
    shortRun.Add(0.9, 2, 40, 3000);
    EXPECT_EQ(shortRun.MedianAllocations(), 2);
    EXPECT_EQ(shortRun.MedianDrawCalls(), 40);

    FrameCounters run;
    run.Add(0.0, 900, 1, 1);
    run.Add(0.5, 50, 10, 10);
    // Sixty of these frames allocate 0 and forty allocate 5, so the median is 0 where the mean
    // would be 2. The earlier frame at 0.5, with its 50 allocations and 10 draw calls, must not
    // show in the results.
    for (int i = 0; i < 100; ++i)
        run.Add(1.0 + i, i < 60 ? 0 : 5, 77, 12000);
    EXPECT_EQ(run.MedianAllocations(), 0);
    EXPECT_EQ(run.MedianDrawCalls(), 77);
    // The tolerance is an integer division: 12000 / 256 gives 46.
    EXPECT_NEAR(run.MedianTriangles(), 12000, 12000 / 256);
}
