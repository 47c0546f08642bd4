/*
 * Checks how control points turn into a sampled centre line, and how that line yields a slab mesh
 * and answers position and direction queries. The order of calls matters:
 * CalculateEvenlySpacedPoints fills the samples, tangents and sub-paths, and CreateRoadMesh then
 * reads them and fills the surface normals, from which the direction query takes its up vector.
 * Many expected numbers rest on a spacing of 0.5 and a half width of 3, which come from
 * RoadGeometry itself. The last tests cover roads with no samples or just one, where queries and
 * mesh building must still give defined results.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

#include "platform/engine/math.h"
#include "road/curve_path.h"
#include "road/linear_path.h"
#include "road/road_geometry.h"

namespace {

using RoadCreator::CurvePath;
using RoadCreator::LinearPath;
using RoadCreator::RoadGeometry;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// The points and smooth have to be set before the centre line is calculated. The mesh is not built
// here, so the surface normals are still empty in the returned object.
RoadGeometry Build(std::vector<glm::vec3> points, float smooth = 0.2f) {
    RoadGeometry g;
    g.points = std::move(points);
    g.smooth = smooth;
    g.CalculateEvenlySpacedPoints();
    return g;
}

const std::vector<glm::vec3> kStraight = {{0, 0, 0}, {0, 0, 10}};
const std::vector<glm::vec3> kCorner = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
// Two bends in opposite directions, which give five sub-paths: three straights with a curve at
// each inner control point.
const std::vector<glm::vec3> kZigzag = {{0, 0, 0}, {0, 0, 12}, {8, 0, 20}, {8, 0, 32}};

// ---- Centre line ------------------------------------------------------------------------------

TEST(RoadGeometryCentreLine, TwoControlPoints) {
    RoadGeometry g = Build(kStraight);
    // 10 / 0.5 = 20 steps, and both ends count, hence 21 samples.
    ASSERT_EQ(g.evenlySpacedPoints.size(), 21u);
    for (size_t k = 0; k < 21; ++k) {
        EXPECT_TRUE(Near(g.evenlySpacedPoints[k], {0, 0, 0.5f * static_cast<float>(k)})) << k;
        EXPECT_TRUE(Near(g.tangents[k], {0, 0, 1})) << k;
    }
    // Length is the sample count times the spacing, 21 * 0.5, and so comes out half a unit above
    // the true distance of 10.
    EXPECT_FLOAT_EQ(g.Length(), 10.5f);
    ASSERT_EQ(g.paths.size(), 1u);
    EXPECT_NE(dynamic_cast<LinearPath*>(g.paths[0].get()), nullptr);
    EXPECT_EQ(g.LocalEndPoint(), glm::vec3(0, 0, 10));
    EXPECT_TRUE(Near(g.LocalOutDirection(), {0, 0, 1}));
    EXPECT_TRUE(g.startPoint);
    EXPECT_TRUE(g.endPoint);

    // World images: a quarter turn about y sends the last segment to +x.
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The callable maps positions, not directions. The direction comes from a difference of mapped
    // points, so the added (5, 1, 2) cancels and only the rotation remains.
    EXPECT_TRUE(Near(g.OutDirection([&](const glm::vec3& p) { return quarter * p + glm::vec3(5, 1, 2); }),
                     {1, 0, 0}));
}

TEST(RoadGeometryCentreLine, ThreeControlPointsStraightCurveStraight) {
    RoadGeometry g = Build(kCorner);
    const auto& x = g.evenlySpacedPoints;
    ASSERT_EQ(g.paths.size(), 3u);
    auto* first = dynamic_cast<LinearPath*>(g.paths[0].get());
    auto* curve = dynamic_cast<CurvePath*>(g.paths[1].get());
    auto* last = dynamic_cast<LinearPath*>(g.paths[2].get());
    ASSERT_TRUE(first && curve && last);

    // Straight to 80 % of the first segment.
    ASSERT_EQ(first->EvenlyPoints().size(), 17u);
    EXPECT_EQ(first->EvenlyPoints().back(), glm::vec3(0, 0, 8));
    // The curve starts one spacing on, turns about P1 and ends 20 % into the second segment.
    EXPECT_TRUE(Near(curve->points[0], {0, 0, 8.5f}));
    EXPECT_EQ(curve->points[1], kCorner[1]);
    EXPECT_TRUE(Near(curve->points[2], {2, 0, 10}));
    EXPECT_TRUE(Near(g.rightPoint, {2, 0, 10}));
    // The curve's last sample falls short of its end point, and this straight starts one spacing
    // beyond that sample. Its start is therefore known only to lie within 0.5 of (2, 0, 10).
    EXPECT_LT(glm::length(last->points[0] - glm::vec3(2, 0, 10)), 0.5f);
    // Straight to P2 inclusive.
    EXPECT_TRUE(Near(x.back(), kCorner[2], 1e-6f));
    // The last straight starts a hair off the line z = 10, so its direction is nearly +x.
    EXPECT_TRUE(Near(g.currentDirection, {1, 0, 0}, 0.01f));

    const size_t n =
        first->EvenlyPoints().size() + curve->EvenlyPoints().size() + last->EvenlyPoints().size();
    ASSERT_EQ(x.size(), n);
    ASSERT_EQ(g.tangents.size(), n);
    EXPECT_FLOAT_EQ(g.Length(), 0.5f * static_cast<float>(n));

    // Joins: exactly one spacing, no duplicate; elsewhere never more than one spacing.
    const size_t join1 = first->EvenlyPoints().size();
    const size_t join2 = join1 + curve->EvenlyPoints().size();
    for (size_t k = 1; k < n; ++k) {
        // Inside a straight the length is split into equal steps with the count rounded up, so
        // that the end is hit exactly. The steps can thus be a little shorter than 0.5, which is
        // why a range is allowed away from the joins.
        const float step = glm::length(x[k] - x[k - 1]);
        if (k == join1 || k == join2)
            EXPECT_NEAR(step, 0.5f, 1e-5f) << "join at " << k;
        else
            EXPECT_TRUE(step > 0.45f && step <= 0.5f + 1e-5f) << k << ": " << step;
    }
}

struct SmoothCase {
    float smooth;
    float firstStraightEnd;  // z of the last sample of the first straight
};

class RoadGeometrySmooth : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(RoadGeometrySmooth, ClampedToUnitRange) {
    RoadGeometry g = Build(kCorner, GetParam().smooth);
    // Guards the access to paths[0] below.
    ASSERT_GE(g.paths.size(), 1u);
    EXPECT_TRUE(Near(g.paths[0]->EvenlyPoints().back(), {0, 0, GetParam().firstStraightEnd}));
    EXPECT_TRUE(Near(g.evenlySpacedPoints.back(), kCorner[2], 1e-6f));
}

// The first straight ends at 10 * (1 - smooth), with smooth held between 0 and 1. So 0.2 gives 8
// and 0.5 gives 5; -1 counts as 0 and runs right up to the corner, and 3 counts as 1, which leaves
// the straight no length at all.
INSTANTIATE_TEST_SUITE_P(Cases, RoadGeometrySmooth,
                         ::testing::Values(SmoothCase{0.2f, 8}, SmoothCase{0.5f, 5}, SmoothCase{-1.0f, 10},
                                           SmoothCase{3.0f, 0}));

TEST(RoadGeometryCentreLine, RebuildKeepsSamplesAndAppendsPaths) {
    RoadGeometry g = Build(kZigzag);
    const auto before = g.evenlySpacedPoints;
    const size_t pathCount = g.paths.size();
    EXPECT_EQ(pathCount, 5u);
    g.CalculateEvenlySpacedPoints();
    EXPECT_EQ(g.evenlySpacedPoints, before);
    EXPECT_EQ(g.tangents.size(), before.size());
    // Samples and tangents are replaced, but sub-paths pile up: the 5 become 10. Code that walks
    // the paths after a rebuild meets those of both builds.
    EXPECT_EQ(g.paths.size(), 2 * pathCount);
}

// ---- Slab mesh --------------------------------------------------------------------------------

TEST(RoadGeometryMesh, LayoutCountsAndTextureCoordinates) {
    for (const auto& pts : {kStraight, kCorner, kZigzag}) {
        RoadGeometry g = Build(pts);
        auto mesh = g.CreateRoadMesh();
        const size_t n = g.evenlySpacedPoints.size();
        // Eight vertices per sample, plus four for the start face: 172 for the 21 samples of the
        // straight.
        ASSERT_EQ(mesh->vertices.size(), 8 * n + 4);
        ASSERT_EQ(mesh->normals.size(), 8 * n + 4);
        ASSERT_EQ(mesh->uv.size(), 8 * n + 4);
        ASSERT_EQ(mesh->SubMeshCount(), 3);
        // Two triangles for each of the n - 1 stretches between samples make 6(n - 1) indices, and
        // the start face adds 6 more, which gives 6n.
        EXPECT_EQ(mesh->submeshes[0].size(), 6 * n);
        // Two walls with two triangles per stretch make 12(n - 1) indices; the six zeros at the
        // end bring that to 12n - 6, or 246 for 21 samples.
        EXPECT_EQ(mesh->submeshes[1].size(), 12 * n - 6);
        // A single triangle with all corners at vertex 0, which has no area.
        EXPECT_EQ(mesh->submeshes[2], std::vector<uint32_t>(6, 0));
        EXPECT_EQ(g.normals.size(), n);
        for (const auto& list : mesh->submeshes)
            for (uint32_t i : list)
                EXPECT_LT(i, mesh->vertices.size());

        const float nf = static_cast<float>(n);
        EXPECT_EQ(mesh->uv[0], glm::vec2(0, 0));
        EXPECT_EQ(mesh->uv[1], glm::vec2(1, 0));
        // The coordinate along the road is k / n, not k / (n - 1), so the last sample does not
        // reach 1: with 21 samples it gets 20 / 21.
        EXPECT_FLOAT_EQ(mesh->uv[8 * (n - 1)].y, (nf - 1) / nf);
        EXPECT_FLOAT_EQ(mesh->uv[8 * (n - 1) + 1].y, (nf - 1) / nf);
        // The wall's copy of the left edge has zero texture coordinates even at the far end of the
        // road.
        EXPECT_EQ(mesh->uv[8 * (n - 1) + 4], glm::vec2(0, 0));
        // Side walls end in six unused zeros.
        EXPECT_EQ(std::vector<uint32_t>(mesh->submeshes[1].end() - 6, mesh->submeshes[1].end()),
                  std::vector<uint32_t>(6, 0));
        // A second build replaces the surface normals instead of adding to them.
        g.CreateRoadMesh();
        EXPECT_EQ(g.normals.size(), n);
    }
}

TEST(RoadGeometryMesh, SlabShapeOfALevelStraight) {
    RoadGeometry g = Build(kStraight);
    // Can be set after Build, because it is the mesh that depends on it and not the centre line.
    g.thickness = 2.0f;
    auto mesh = g.CreateRoadMesh();
    const auto& v = mesh->vertices;
    const auto& nm = mesh->normals;
    const glm::vec3 left{-3, 0, 0}, down{0, -2, 0};
    for (size_t k = 0; k < g.evenlySpacedPoints.size(); ++k) {
        // First vertex of this sample's ring: top left, top right, bottom left, bottom right, then
        // the same four positions again. The copies let the walls have sideways normals while the
        // first four point up or down, which keeps the edges hard.
        const size_t b = 8 * k;
        const glm::vec3 c = g.evenlySpacedPoints[k];
        EXPECT_TRUE(Near(v[b + 0], c + left));
        EXPECT_TRUE(Near(v[b + 1], c - left));
        EXPECT_TRUE(Near(v[b + 2], c + left + down));
        EXPECT_TRUE(Near(v[b + 3], c - left + down));
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(v[b + 4 + j], v[b + j]);
        EXPECT_TRUE(Near(g.normals[k], {0, 1, 0}));
        EXPECT_TRUE(Near(nm[b + 0], {0, 1, 0}));
        EXPECT_TRUE(Near(nm[b + 1], {0, 1, 0}));
        EXPECT_TRUE(Near(nm[b + 2], {0, -1, 0}));
        EXPECT_TRUE(Near(nm[b + 3], {0, -1, 0}));
        // Even offsets lie on the left edge and odd ones on the right, so 4 and 6 point to -x and
        // 5 and 7 to +x.
        EXPECT_TRUE(Near(nm[b + 4], {-1, 0, 0}));
        EXPECT_TRUE(Near(nm[b + 6], {-1, 0, 0}));
        EXPECT_TRUE(Near(nm[b + 5], {1, 0, 0}));
        EXPECT_TRUE(Near(nm[b + 7], {1, 0, 0}));
    }
    // The start face has its own four vertices after all the rings. They repeat the positions of
    // the first ring, because they need yet another normal.
    const size_t e = 8 * g.evenlySpacedPoints.size();
    for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(v[e + j], v[j]);
        EXPECT_TRUE(Near(nm[e + j], {0, 0, 1}));  // the road's start direction
    }
    // The slab spans -3 to 3 across, -2 to 0 in height and 0 to 10 along. The extents are half of
    // those sizes.
    EXPECT_TRUE(Near(mesh->bounds.center, {0, -1, 5}));
    EXPECT_TRUE(Near(mesh->bounds.extents, {3, 1, 5}));
}

TEST(RoadGeometryMesh, NegativeWidthIsAsWide) {
    RoadGeometry a = Build(kZigzag);
    RoadGeometry b = Build(kZigzag);
    // Set to minus the default half width. The vertices must match exactly, so the sign may not
    // even swap left and right.
    b.width = -3.0f;
    EXPECT_EQ(a.CreateRoadMesh()->vertices, b.CreateRoadMesh()->vertices);
}

// Front faces are clockwise as the viewer sees them; in our left-handed Cross that makes
// Cross(v1 - v0, v2 - v0) point at the viewer.
glm::vec3 FaceNormal(const engine::Mesh& m, const std::vector<uint32_t>& list, size_t tri) {
    // Not normalised: the length is twice the triangle's area, and a triangle without area gives
    // zero, which would fail a strict comparison either way. The checks below rely on the sign
    // alone.
    const glm::vec3 a = m.vertices[list[3 * tri]], b = m.vertices[list[3 * tri + 1]],
                    c = m.vertices[list[3 * tri + 2]];
    return engine::Cross(b - a, c - a);
}

TEST(RoadGeometryMesh, WindingFacesOutwards) {
    // Corners wider than the road: a tighter one folds its inner edge over itself.
    const std::vector<glm::vec3> wideCorner = {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}};
    for (const auto& pts : {kStraight, kZigzag, wideCorner}) {
        RoadGeometry g = Build(pts);
        auto mesh = g.CreateRoadMesh();
        const size_t n = g.evenlySpacedPoints.size();
        // Holds two things in a row: first the 2(n - 1) triangles of the road surface, then the
        // two of the start face. They face different ways, so they are tested in separate loops.
        const auto& surface = mesh->submeshes[0];
        // Only the first 4(n - 1) triangles are real walls. The zeros that follow form two
        // triangles without area, and the loop has to stop before them.
        const auto& walls = mesh->submeshes[1];

        // Surface: up, the way its vertex normals point; and clockwise seen from above.
        for (size_t tri = 0; tri < 2 * (n - 1); ++tri) {
            const glm::vec3 f = FaceNormal(*mesh, surface, tri);
            EXPECT_GT(f.y, 0.0f) << tri;
            EXPECT_GT(glm::dot(f, mesh->normals[surface[3 * tri]]), 0.0f) << tri;
        }
        // Walls: outwards, along the side normal of their first vertex.
        for (size_t tri = 0; tri < 4 * (n - 1); ++tri)
            EXPECT_GT(glm::dot(FaceNormal(*mesh, walls, tri), mesh->normals[walls[3 * tri]]), 0.0f) << tri;
        // Start face: backwards, against the start direction that its vertex normals carry.
        const glm::vec3 start = engine::Normalize(g.evenlySpacedPoints[1] - g.evenlySpacedPoints[0]);
        for (size_t tri = 2 * (n - 1); tri < 2 * n; ++tri)
            EXPECT_LT(glm::dot(FaceNormal(*mesh, surface, tri), start), 0.0f) << tri;
    }
}

// ---- Queries ----------------------------------------------------------------------------------

struct PointCase {
    float t;
    float z;
};

class RoadGeometryPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(RoadGeometryPoint, AlongTheSampleRange) {
    RoadGeometry g = Build(kStraight);
    EXPECT_TRUE(Near(g.GetLocalPointAtTime(GetParam().t), {0, 0, GetParam().z}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadGeometryPoint,
                         ::testing::Values(PointCase{0.0f, 0}, PointCase{1.0f, 10}, PointCase{0.5f, 5},
                                           PointCase{0.26f, 2.6f}, PointCase{0.975f, 9.75f}));

TEST(RoadGeometryQueries, PositionJustBelowOneStaysOnTheLastPair) {
    // With 26 samples, t / (1 / 25) rounds to 25 for the float just below 1: the pair would
    // start at the last sample and read one past the end.
    RoadGeometry g = Build({{0, 0, 0}, {0, 0, 12.5f}});
    ASSERT_EQ(g.evenlySpacedPoints.size(), 26u);
    EXPECT_TRUE(Near(g.GetLocalPointAtTime(std::nextafter(1.0f, 0.0f)), {0, 0, 12.5f}));
    // The query also stores the pair it used. 24 is the highest valid start, since the pair reads
    // samples 24 and 25.
    EXPECT_EQ(g.indexAtTime, 24);
}

struct DirectionCase {
    float t;
    glm::vec3 forward;  // for tangents +x, +z, +y, -x and normals their index times +y
    glm::vec3 up;
};

class RoadGeometryDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(RoadGeometryDirection, AboutOneSampleAhead) {
    RoadGeometry g;
    // Filled in by hand, with no points or build, since the query reads just these two lists. The
    // tangents all differ, and each normal's length is its own index, so the resulting up shows
    // which entries were blended and how far.
    g.tangents = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
    g.normals = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    glm::vec3 forward, up;
    g.GetLocalDirectionAtTime(GetParam().t, forward, up);
    EXPECT_TRUE(Near(forward, GetParam().forward));
    EXPECT_TRUE(Near(up, GetParam().up));
}

// Here t is scaled by the number of tangents, 4, and the pair is taken one sample further on. For
// 0.3 that is 1.2, so index 1 and fraction 0.2, which blends tangents 2 and 3 into (-0.2, 0.8, 0)
// and their normals into (0, 2.2, 0). The blend is not normalised.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoadGeometryDirection,
    ::testing::Values(DirectionCase{0.0f, {0, 0, 1}, {0, 1, 0}},            // tangent 1, not 0
                      DirectionCase{0.1f, {0, 0.4f, 0.6f}, {0, 1.4f, 0}},   // 1 -> 2 at 0.4
                      DirectionCase{0.3f, {-0.2f, 0.8f, 0}, {0, 2.2f, 0}},  // 2 -> 3 at 0.2
                      DirectionCase{0.5f, {-1, 0, 0}, {0, 3, 0}},           // capped at K - 2
                      DirectionCase{1.0f, {-1, 0, 0}, {0, 3, 0}}));         // the last tangent

TEST(RoadGeometryQueries, DirectionOnABuiltRoad) {
    RoadGeometry g = Build(kCorner);
    glm::vec3 forward, up;
    g.GetLocalDirectionAtTime(0.5f, forward, up);
    EXPECT_EQ(up, engine::kUp);  // mesh not built yet: no surface normals to read
    g.CreateRoadMesh();
    g.GetLocalDirectionAtTime(1.0f, forward, up);
    EXPECT_TRUE(Near(forward, {1, 0, 0}, 0.01f));
    EXPECT_TRUE(Near(up, {0, 1, 0}));
    // At t = 1 the last entries are returned as they are, without blending, so exact equality
    // holds.
    EXPECT_EQ(forward, g.tangents.back());
    EXPECT_EQ(up, g.normals.back());
}

// ---- Degenerate segments ----------------------------------------------------------------------

TEST(RoadGeometryDegenerate, FewerThanTwoControlPoints) {
    for (const auto& pts : {std::vector<glm::vec3>{}, std::vector<glm::vec3>{{4, 0, 4}}}) {
        RoadGeometry g = Build(pts);
        EXPECT_TRUE(g.evenlySpacedPoints.empty());
        EXPECT_TRUE(g.paths.empty());
        EXPECT_EQ(g.Length(), 0.0f);
        // With no samples the queries fall back to fixed answers: the origin for positions, +z for
        // directions and +y for up.
        EXPECT_EQ(g.GetLocalPointAtTime(0.5f), glm::vec3(0.0f));
        EXPECT_EQ(g.GetLocalPointAtTime(1.0f), glm::vec3(0.0f));
        glm::vec3 forward, up;
        g.GetLocalDirectionAtTime(0.5f, forward, up);
        EXPECT_EQ(forward, glm::vec3(0, 0, 1));
        EXPECT_EQ(up, glm::vec3(0, 1, 0));
        EXPECT_EQ(g.LocalOutDirection(), glm::vec3(0, 0, 1));
        // Taken from the control points, not the samples, so a lone point is still reported as the
        // end.
        EXPECT_EQ(g.LocalEndPoint(), pts.empty() ? glm::vec3(0.0f) : pts.back());

        auto mesh = g.CreateRoadMesh();
        EXPECT_TRUE(mesh->vertices.empty());
        // The three index lists exist even when they are empty, so code may index them without
        // checking for geometry first.
        ASSERT_EQ(mesh->SubMeshCount(), 3);
        for (const auto& list : mesh->submeshes)
            EXPECT_TRUE(list.empty());
    }
}

TEST(RoadGeometryDegenerate, CoincidentControlPointsGiveOneSample) {
    RoadGeometry g = Build({{0, 0, 5}, {0, 0, 5}});
    ASSERT_EQ(g.evenlySpacedPoints.size(), 1u);
    ASSERT_EQ(g.tangents.size(), 1u);
    // The same rule of count times spacing: one sample gives 0.5 although the road covers no
    // distance.
    EXPECT_FLOAT_EQ(g.Length(), 0.5f);
    // One sample forms no pair, and a step of 1 / (count - 1) would divide by zero, so the sample
    // itself has to be returned for any t.
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(g.GetLocalPointAtTime(t), glm::vec3(0, 0, 5)) << t;

    auto mesh = g.CreateRoadMesh();
    EXPECT_EQ(mesh->vertices.size(), 12u);
    // No stretch between samples exists, so the start face is all that is left. Its four vertices
    // follow the single ring of eight, hence the indices 8 to 11.
    EXPECT_EQ(mesh->submeshes[0], (std::vector<uint32_t>{8, 9, 10, 9, 11, 10}));
    EXPECT_EQ(mesh->submeshes[1].size(), 6u);

    // The lone tangent (zero here) and a plain up: its surface normal is degenerate.
    glm::vec3 forward, up;
    g.GetLocalDirectionAtTime(0.7f, forward, up);
    EXPECT_EQ(forward, glm::vec3(0.0f));
    EXPECT_EQ(up, engine::kUp);

    RoadGeometry lone;
    // A single tangent comes back as stored, with its length of 2 kept. The normals are empty
    // here, and the query must not read them.
    lone.tangents = {{0, 0, 2}};
    lone.GetLocalDirectionAtTime(1.0f, forward, up);
    EXPECT_EQ(forward, glm::vec3(0, 0, 2));
}

}  // namespace
