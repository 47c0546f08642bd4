// Calculation strings as the body applies them: the value's text, the evaluation, the rounding to
// whole hundredths, and the presentation of a gate's string.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/calculation.h"

namespace {

struct Case {
    float value;
    const char* calculation;
    float expected;     // when error is null
    const char* error;  // the error text, or null
};

const Case CASES[] = {
    {0.2f, "+10", 0.3f, nullptr},
    {0.2f, "*2", 0.4f, nullptr},
    {0.2f, "/3", 0.07f, nullptr},   // 6.67 -> 7
    {0.25f, "/2", 0.12f, nullptr},  // 12.5 -> 12, ties to even
    {0.35f, "/2", 0.18f, nullptr},  // 17.5 -> 18
    {0.59f, "/2", 0.3f, nullptr},   // 58.999996 is written 59: 29.5 -> 30, not 29
    {0.11f, "-1", 0.1f, nullptr},
    {0.05f, "-5", 0.0f, nullptr},
    {0.2f, "*1.5", 0.3f, nullptr},
    {0.2f, "*0.5", 0.1f, nullptr},
    {0.2f, "-30", -0.1f, nullptr},
    {-0.1f, "+5", -0.05f, nullptr},
    {8.02f, "+0", 8.02f, nullptr},  // written 802.0001, still whole hundredths
    {8.02f, "*2", 16.04f, nullptr},
    {100000.0f, "+10", 100000.1f, nullptr},  // written 1E+07
    {0.2f, "   ", 0.2f, nullptr},            // blanks are not empty
    {0.2f, "", 0.2f, nullptr},
    {0.2f, "x2", 0, "\"(20)x2\": unknown symbol 'x' at position 5"},
    {0.2f, ":2", 0, "\"(20):2\": unknown symbol ':' at position 5"},
    {0.2f, "5", 0, "\"(20)5\": missing operator before '5' at position 5"},
    {0.2f, "/0", 0, "\"(20)/0\": division by zero at position 5"},
    {0.2f, "*", 0, "\"(20)*\": missing operand at the end"},
    {0.2f, "*(2", 0, "\"(20)*(2\": unbalanced parentheses: '(' at position 6 is never closed"},
    {0.2f, "*1000000000", 0,
     "\"(20)*1000000000\": the result 20000000000 is outside the 32-bit integer range"},
};

}  // namespace

TEST(Calculation, TallAndWeightGiveWholeHundredthsOrTheError) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.calculation) + " on " + std::to_string(c.value));
        for (const CalculationResult& r :
             {CalculateTallValue(c.value, c.calculation), CalculateWeightValue(c.value, c.calculation)}) {
            EXPECT_EQ(r.evaluated, *c.calculation != '\0');
            if (c.error) {
                EXPECT_FALSE(r.value.has_value());
                EXPECT_EQ(r.error, c.error);
            } else {
                ASSERT_TRUE(r.value.has_value()) << r.error;
                EXPECT_EQ(*r.value, c.expected);
                EXPECT_EQ(r.error, "");
            }
        }
    }
}

// Every size of whole hundredths reads back as itself, and halving rounds the true half: the text
// of the value is the whole number, not the float product one unit off.
TEST(Calculation, EveryWholeHundredthIsWrittenAsItsNumber) {
    for (int n = -1000; n <= 100000; ++n) {
        const float size = static_cast<float>(n) / 100.0f;
        const CalculationResult same = ApplyCalculation(size, "+0");
        ASSERT_TRUE(same.value) << n;
        ASSERT_EQ(*same.value, size) << n;
        if (n >= 0 && n < 800) {
            const CalculationResult half = ApplyCalculation(size, "/2");
            const int rounded = static_cast<int>(std::nearbyint(n / 2.0));
            ASSERT_EQ(*half.value, static_cast<float>(rounded) / 100.0f) << n;
        }
    }
}

TEST(Calculation, ShownTextAndPenalty) {
    EXPECT_EQ(ShownText("*2"), "x2");
    EXPECT_EQ(ShownText("/2"), ":2");
    EXPECT_EQ(ShownText("+10"), "+10");
    EXPECT_EQ(ShownText("*1.5/2*3"), "x1.5:2x3");
    EXPECT_EQ(ShownText(""), "");
    EXPECT_TRUE(IsPenalty("/2"));
    EXPECT_TRUE(IsPenalty("-20"));
    EXPECT_TRUE(IsPenalty("*2-1"));
    EXPECT_FALSE(IsPenalty("*0.5"));  // shrinks, but counts as a bonus
    EXPECT_FALSE(IsPenalty("+10"));
    EXPECT_FALSE(IsPenalty("*2"));
    EXPECT_FALSE(IsPenalty(""));
}
