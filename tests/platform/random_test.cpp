// Seeded draws are pinned: the same seed must give the same game on every platform and library.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "platform/engine/random.h"

using engine::Random;

namespace {

TEST(Random, TheEngineIsTheStandardOne) {
    // The standard fixes this value, so any library's mt19937 gives our draws.
    std::mt19937 gen;
    gen.discard(9999);
    EXPECT_EQ(gen(), 4123659995u);
}

TEST(Random, SeededDrawsArePinned) {
    Random::ClearQueue();
    Random::Seed(2024);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i)
        ints.push_back(Random::Range(0, 10));
    ints.push_back(Random::Range(300, 650));
    ints.push_back(Random::Range(-5, -2));
    ints.push_back(Random::Range(INT_MIN, INT_MAX));
    // Computed apart from this code, from mt19937's definition and the mappings in random.cpp.
    EXPECT_EQ(ints, (std::vector<int>{2, 0, 4, 0, 3, 0, 500, -3, -1266933975}));

    std::vector<float> floats;
    for (int i = 0; i < 3; ++i)
        floats.push_back(Random::Value());
    floats.push_back(Random::Range(0.0f, 15.0f));
    floats.push_back(Random::Range(-1.0f, 1.0f));
    EXPECT_EQ(floats, (std::vector<float>{0x1.f97f9ap-1f, 0x1.b26ef2p-4f, 0x1.320022p-5f, 0x1.5d1344p+3f,
                                          0x1.2ed184p-1f}));
}

TEST(Random, IntRangeEnds) {
    Random::ClearQueue();
    Random::Seed(1);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(Random::Range(5, 2), 5);
    bool seen[3] = {};
    for (int i = 0; i < 200; ++i) {
        const int r = Random::Range(-1, 2);
        ASSERT_TRUE(r >= -1 && r <= 1) << r;
        seen[r + 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "both ends are reached";
}

}  // namespace
