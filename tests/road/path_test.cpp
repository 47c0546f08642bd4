/*
 * Checks the straight and the curved path on their own, with no scene or mesh involved. The tests
 * mostly call Create with control points and a spacing, then read back the samples, tangents and
 * normals, whose lengths have to agree. The two kinds agree differently: a straight path has one
 * normal per sample and ends on its last point, while a curve has one normal more than samples and
 * stops short of its last control point. The degenerate inputs settle when the lists come back
 * empty and when they hold a single sample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/math.h"
#include "road/curve_path.h"
#include "road/linear_path.h"

namespace {

using RoadCreator::CurvePath;
using RoadCreator::LinearPath;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    // The distance is absolute, in the units of the coordinates. A NaN component makes the
    // comparison false, so it fails the check instead of slipping through.
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// ---- LinearPath -------------------------------------------------------------------------------

struct LineCase {
    // Becomes the test's suffix through the generator below, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    glm::vec3 p0, p1;
    float spacing;
    std::vector<glm::vec3> samples;
    glm::vec3 tangent;
    glm::vec3 normal;  // every normal after the leading up
};

class LinearPathSampling : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinearPathSampling, SamplesTangentsNormals) {
    const LineCase& c = GetParam();
    LinearPath path;
    path.Create({c.p0, c.p1}, c.spacing, 10.0f);

    // Asserted, not merely expected: the loop indexes all three lists by the expected count and
    // would read past the end of a shorter one.
    ASSERT_EQ(path.EvenlyPoints().size(), c.samples.size());
    ASSERT_EQ(path.Tangents().size(), c.samples.size());
    ASSERT_EQ(path.Normals().size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) {
        EXPECT_TRUE(Near(path.EvenlyPoints()[i], c.samples[i])) << "sample " << i;
        EXPECT_TRUE(Near(path.Tangents()[i], c.tangent)) << "tangent " << i;
        // The first normal is plain up even where that is not perpendicular to the path. On the
        // slope case, up minus its part along (0, 0.6, 0.8) is (0, 0.64, -0.48), which has length
        // 0.8 and so gives (0, 0.8, -0.6) from sample 1 on.
        EXPECT_TRUE(Near(path.Normals()[i], i == 0 ? engine::kUp : c.normal)) << "normal " << i;
    }
    // Both ends included, exactly.
    EXPECT_EQ(path.EvenlyPoints().front(), c.p0);
    if (c.samples.size() > 1) {
        EXPECT_EQ(path.EvenlyPoints().back(), c.p1);
    }
}

// The sample count is the number of steps plus one, with a fractional step count rounded up: 1.2 /
// 0.5 = 2.4 gives 3 steps and 4 samples, 5 / 2.5 gives 2 steps and 3 samples. A zero length leaves
// the start point alone, with a zero tangent rather than a NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearPathSampling,
    ::testing::Values(
        // 1.2 at spacing 0.5: three equal steps of 0.4, not 0.5 + 0.5 + 0.2.
        LineCase{"short_level",
                 {0, 0, 0},
                 {0, 0, 1.2f},
                 0.5f,
                 {{0, 0, 0}, {0, 0, 0.4f}, {0, 0, 0.8f}, {0, 0, 1.2f}},
                 {0, 0, 1},
                 {0, 1, 0}},
        LineCase{"zero_length", {1, 2, 3}, {1, 2, 3}, 0.5f, {{1, 2, 3}}, {0, 0, 0}, {0, 1, 0}},
        // Up made perpendicular to a 3-4-5 slope.
        LineCase{"slope",
                 {0, 0, 0},
                 {0, 3, 4},
                 2.5f,
                 {{0, 0, 0}, {0, 1.5f, 2}, {0, 3, 4}},
                 {0, 0.6f, 0.8f},
                 {0, 0.8f, -0.6f}},
        // Left-pointing stretch: the normal stays up.
        LineCase{"sideways",
                 {2, 0, 0},
                 {0, 0, 0},
                 1.0f,
                 {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}},
                 {-1, 0, 0},
                 {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinearPath, DegenerateInputsGiveNoCrash) {
    LinearPath one;
    // One point makes no segment, so nothing is sampled, not even that point.
    one.Create({{1, 0, 0}}, 0.5f, 10.0f);
    EXPECT_TRUE(one.EvenlyPoints().empty());
    EXPECT_TRUE(one.Tangents().empty());

    // A zero spacing would be an endless division count; P0 alone.
    LinearPath zeroSpacing;
    zeroSpacing.Create({{0, 0, 0}, {0, 0, 5}}, 0.0f, 10.0f);
    ASSERT_EQ(zeroSpacing.EvenlyPoints().size(), 1u);
    EXPECT_EQ(zeroSpacing.Tangents().size(), 1u);
}

TEST(LinearPath, GetPointAtTimeIsUnclamped) {
    LinearPath path;
    path.Create({{1, 0, 0}, {1, 0, 4}}, 0.5f, 10.0f);
    // Time is a fraction of the segment, not a distance. The length is 4, so 0.25 lies 1 along it,
    // while 2 and -1 run past the ends to z = 8 and z = -4.
    EXPECT_TRUE(Near(path.GetPointAtTime(0.25f), {1, 0, 1}));
    EXPECT_TRUE(Near(path.GetPointAtTime(2.0f), {1, 0, 8}));
    EXPECT_TRUE(Near(path.GetPointAtTime(-1.0f), {1, 0, -4}));
}

// ---- CurvePath --------------------------------------------------------------------------------

TEST(CurvePath, BezierAndDerivative) {
    CurvePath c;
    // Set directly, without Create, because evaluating the curve needs nothing but its control
    // points. At 0.5 the weights are 0.25, 0.5 and 0.25, so z = 2.5 + 6 + 3 = 11.5.
    c.points = {{0, 0, 10}, {0, 0, 12}, {2, 0, 12}};
    EXPECT_TRUE(Near(c.GetPointOnCurve(0.0f), {0, 0, 10}));
    EXPECT_TRUE(Near(c.GetPointOnCurve(1.0f), {2, 0, 12}));
    EXPECT_TRUE(Near(c.GetPointOnCurve(0.5f), {0.5f, 0, 11.5f}));
    EXPECT_TRUE(Near(c.GetPointAtTime(0.5f), c.GetPointOnCurve(0.5f)));
    EXPECT_TRUE(Near(c.EvaluateCurveDerivative(0.0f), {0, 0, 4}));
    EXPECT_TRUE(Near(c.EvaluateCurveDerivative(1.0f), {4, 0, 0}));
    EXPECT_TRUE(Near(c.EvaluateCurveDerivative(2.0f), {8, 0, -4}));  // unclamped
}

// Distance from x to the curve, by a dense scan of the parameter.
float DistanceToCurve(const CurvePath& c, const glm::vec3& x) {
    float best = 1e30f;
    // The derivative of the corner tested below is at most 4 long, so neighbouring scan points lie
    // at most 4 / 20000 = 0.0002 apart. That keeps the scan's own error well under the 1e-3
    // allowed there.
    for (int i = 0; i <= 20000; ++i)
        best = std::fmin(best, glm::length(c.GetPointOnCurve(i / 20000.0f) - x));
    return best;
}

TEST(CurvePath, LevelCornerAtRoadSettings) {
    const glm::vec3 p0{0, 0, 10}, p1{0, 0, 12}, p2{2, 0, 12};
    CurvePath c;
    c.Create({p0, p1, p2}, 0.5f, 10.0f);
    const auto& x = c.EvenlyPoints();
    const auto& tg = c.Tangents();
    const auto& nm = c.Normals();

    // Arc length of this corner is about 3.25: samples at 0, 0.5, ..., 3.0.
    ASSERT_EQ(x.size(), 7u);
    ASSERT_EQ(tg.size(), x.size());
    // The leading up shifts this list by one: nm[k + 1] belongs to sample k, and the loops below
    // index it that way.
    ASSERT_EQ(nm.size(), x.size() + 1);
    EXPECT_EQ(x[0], p0);
    EXPECT_LT(glm::length(p2 - x.back()), 0.5f);  // P2 itself is not a sample

    // Raw derivative first, unit tangents after.
    EXPECT_TRUE(Near(tg[0], 2.0f * (p1 - p0)));
    // Starts at 1 because the first tangent is the unscaled derivative (0, 0, 4), of length 4.
    // Code that needs a unit direction has to normalise that entry.
    for (size_t k = 1; k < tg.size(); ++k)
        EXPECT_NEAR(glm::length(tg[k]), 1.0f, 1e-5f) << k;

    for (size_t k = 0; k < x.size(); ++k) {
        EXPECT_LT(DistanceToCurve(c, x[k]), 1e-3f) << "sample " << k;
        if (k > 0) {
            EXPECT_NEAR(glm::length(x[k] - x[k - 1]), 0.5f, 0.005f) << "step " << k;
        }
    }

    // Up first; then the right-hand horizontal side of each tangent.
    EXPECT_EQ(nm[0], engine::kUp);
    for (size_t k = 0; k < x.size(); ++k) {
        EXPECT_NEAR(nm[k + 1].y, 0.0f, 1e-5f) << k;
        EXPECT_TRUE(Near(nm[k + 1], engine::Normalize(engine::Cross(engine::kUp, tg[k])), 1e-4f)) << k;
    }
    EXPECT_TRUE(Near(nm[1], {1, 0, 0}));
}

TEST(CurvePath, SlopedCornerKeepsAContinuousFrame) {
    CurvePath c;
    c.Create({{0, 0, 0}, {0, 3, 6}, {4, 4, 8}}, 0.5f, 10.0f);
    const auto& tg = c.Tangents();
    const auto& nm = c.Normals();
    ASSERT_GT(tg.size(), 10u);
    for (size_t k = 0; k < tg.size(); ++k) {
        EXPECT_NEAR(glm::length(nm[k + 1]), 1.0f, 1e-4f) << k;
        // The tangent is normalised here for the sake of entry 0, which is not of unit length.
        EXPECT_NEAR(glm::dot(nm[k + 1], engine::Normalize(tg[k])), 0.0f, 1e-4f) << k;
        // Rotation-minimising: no flips between neighbours.
        if (k > 0) {
            EXPECT_GT(glm::dot(nm[k + 1], nm[k]), 0.9f) << k;
        }
    }
}

TEST(CurvePath, DegenerateInputs) {
    // All control points at the origin: estimate 0, no walk.
    CurvePath origin;
    origin.Create({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0.5f, 10.0f);
    ASSERT_EQ(origin.EvenlyPoints().size(), 1u);
    EXPECT_EQ(origin.EvenlyPoints()[0], glm::vec3(0.0f));
    ASSERT_EQ(origin.Tangents().size(), 1u);
    EXPECT_EQ(origin.Tangents()[0], glm::vec3(0.0f));
    // The extra entry is there even for a lone sample: up first, then a zero normal, since a zero
    // tangent has no side direction.
    ASSERT_EQ(origin.Normals().size(), 2u);
    EXPECT_EQ(origin.Normals()[0], engine::kUp);
    EXPECT_EQ(origin.Normals()[1], glm::vec3(0.0f));

    // Coincident points away from the origin: the walk runs but never moves.
    CurvePath still;
    still.Create({{3, 0, 3}, {3, 0, 3}, {3, 0, 3}}, 0.5f, 10.0f);
    EXPECT_EQ(still.EvenlyPoints().size(), 1u);

    CurvePath two;
    // A curve needs three control points. With fewer, even the leading up is left out, so the
    // normals may be empty too.
    two.Create({{0, 0, 0}, {0, 0, 1}}, 0.5f, 10.0f);
    EXPECT_TRUE(two.EvenlyPoints().empty());
    EXPECT_TRUE(two.Tangents().empty());
    EXPECT_TRUE(two.Normals().empty());

    CurvePath zeroSpacing;
    zeroSpacing.Create({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}}, 0.0f, 10.0f);
    EXPECT_EQ(zeroSpacing.EvenlyPoints().size(), 1u);

    // A curve that doubles back passes a zero tangent at its tip: finite normals all the same.
    CurvePath back;
    // The derivative along z is 8 - 16t, which is zero at t = 0.5, where z = 2. Normalising it
    // there without a guard would divide zero by zero.
    back.Create({{0, 0, 0}, {0, 0, 4}, {0, 0, 0}}, 0.5f, 10.0f);
    for (const auto& n : back.Normals())
        EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
}

}  // namespace
