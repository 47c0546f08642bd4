/*
 * Turns control points into a road: samples along a centre line, a slab mesh around them, and
 * position and direction lookups over the samples. CalculateEvenlySpacedPoints asks BuildProblem
 * whether the points are within the caps, then chains straight stretches and corner curves into
 * samples and tangents. CreateRoadMesh reads those samples and refills the normals, so it has to
 * run again after the centre line is rebuilt. The two lookups by t blend neighbouring entries of
 * these lists and keep their intermediate values in members, so even a lookup changes the object.
 * The end point and out direction come from the control points instead.
 */
#include "road/road_geometry.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/math.h"
#include "road/curve_path.h"
#include "road/linear_path.h"

// [SECTION] Caps
// [SECTION] Centre line
// [SECTION] Slab mesh
// [SECTION] Queries

namespace RoadCreator {

// [SECTION] Caps

std::string RoadGeometry::BuildProblem() const {
    const size_t n = points.size();
    if (n > kMaxPoints) return fmt::format("holds {} control points, more than the cap of {}", n, kMaxPoints);
    // The test is written as "not within" so that a NaN coordinate, which fails any comparison, is
    // refused too. Passing it keeps the sums below finite.
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(points[i][k]) <= kMaxCoordinate))
                return fmt::format("control point {} lies beyond the cap of {} units from the origin", i,
                                   kMaxCoordinate);
    double length = 0.0;
    for (size_t i = 0; i + 1 < n; ++i)
        length += glm::length(glm::dvec3(points[i + 1]) - glm::dvec3(points[i]));
    if (length > kMaxLength)
        return fmt::format("the control points span {:.0f} units, more than the cap of {:.0f}", length,
                           kMaxLength);
    // The walk of the corner at points[i] is (|P1 + P2| + |P0 + P1|) x RESOLUTION x 10 steps (P0 - S
    // is -(P1 + P2)); P0 lies half a spacing past the end of the straight stretch before, so one
    // unit more bounds it from above.
    const double s = std::clamp(static_cast<double>(smooth), 0.0, 1.0);
    double steps = 0.0;
    // Only inner points have a corner; the first and last add nothing. With smooth 0, a corner 100
    // units from the origin counts (200 + 200 + 1) x 100 + 1 = 40101 steps.
    for (size_t i = 1; i + 1 < n; ++i) {
        const glm::dvec3 p1(points[i]);
        const glm::dvec3 p2 = p1 + (glm::dvec3(points[i + 1]) - p1) * s;
        const glm::dvec3 p0 = p1 + (glm::dvec3(points[i - 1]) - p1) * s;
        steps += (glm::length(p1 + p2) + glm::length(p0 + p1) + 1.0) * RESOLUTION * 10.0 + 1.0;
    }
    if (steps > kMaxCornerSteps)
        return fmt::format(
            "the corner curves walk {:.3g} steps, more than the cap of {:.3g} (the walk grows with a "
            "corner's "
            "distance from the segment's origin: split the segment)",
            steps, kMaxCornerSteps);
    return {};
}

// [SECTION] Centre line

void RoadGeometry::CalculateEvenlySpacedPoints() {
    const size_t n = points.size();
    if (n < 2) return;
    const float s = engine::Clamp01(smooth);

    // The samples go before the check, so points that fail it leave an empty line and not the
    // previous one. The paths list is not cleared and keeps growing with each build.
    evenlySpacedPoints.clear();
    tangents.clear();
    normals.clear();
    if (!BuildProblem().empty()) {
        length = 0.0f;
        return;
    }

    // Appends a sub-path's samples and tangents (its normals are not used) and keeps it.
    auto merge = [this](std::unique_ptr<Path> path) {
        evenlySpacedPoints.insert(evenlySpacedPoints.end(), path->EvenlyPoints().begin(),
                                  path->EvenlyPoints().end());
        tangents.insert(tangents.end(), path->Tangents().begin(), path->Tangents().end());
        // Ownership moves last, because the inserts above still read from the path.
        paths.push_back(std::move(path));
        const size_t count = evenlySpacedPoints.size();
        if (count >= 2)
            currentDirection =
                engine::Normalize(evenlySpacedPoints[count - 1] - evenlySpacedPoints[count - 2]);
    };
    // One spacing beyond the last sample, so spacing runs on across joins without a duplicate.
    auto nextStart = [this] { return evenlySpacedPoints.back() + currentDirection * SPACING; };

    for (size_t i = 0; i + 1 < n; ++i) {
        startPoint = i == 0;
        endPoint = i == n - 2;
        rightPoint = points[i] + (points[i + 1] - points[i]) * s;

        // Each corner is added before the straight stretch that follows it, so samples stay in
        // travel order. With points (0,0,0), (0,0,10), (10,0,10) and smooth 0.2, the first stretch
        // aims for z = 8, the curve bends around (0,0,10) to (2,0,10), and the last stretch runs
        // on to (10,0,10).
        if (i > 0) {
            leftPoint = nextStart();
            auto curve = std::make_unique<CurvePath>();
            curve->Create({leftPoint, points[i], rightPoint}, SPACING, RESOLUTION);
            merge(std::move(curve));
        }

        const glm::vec3 a = i == 0 ? points[0] : nextStart();
        // The last stretch runs all the way to its control point; the others stop short by the
        // smooth fraction to leave room for the corner.
        const glm::vec3 b = endPoint ? points[i + 1] : points[i + 1] + (points[i] - points[i + 1]) * s;
        auto line = std::make_unique<LinearPath>();
        line->Create({a, b}, SPACING, RESOLUTION);
        merge(std::move(line));
    }

    // Counts samples, not the gaps between them: 41 samples give 20.5.
    length = static_cast<float>(evenlySpacedPoints.size()) * SPACING;
}

// [SECTION] Slab mesh

engine::MeshPtr RoadGeometry::CreateRoadMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    normals.clear();
    const size_t n = evenlySpacedPoints.size();
    if (n == 0) {
        mesh->SetSubMeshCount(3);
        mesh->RecalculateBounds();
        return mesh;
    }

    const float w = std::fabs(width);
    const float depth = thickness;
    // Eight vertices per sample, plus four for the start face. With 3 samples that is 28 vertices,
    // 18 surface indices (two quads and the start face) and 30 wall indices, of which the two
    // spans fill 24; the last 6 stay zero and form triangles without area.
    const size_t vertexCount = 8 * n + 4;
    std::vector<glm::vec3> vertices(vertexCount, glm::vec3(0.0f));
    std::vector<glm::vec3> vertexNormals(vertexCount, glm::vec3(0.0f));
    std::vector<glm::vec2> uv(vertexCount, glm::vec2(0.0f));
    std::vector<uint32_t> surface(6 * n, 0);
    std::vector<uint32_t> walls(12 * n - 6, 0);
    std::vector<uint32_t> unused(6, 0);

    // Offsets from a sample's first vertex; adding 8 reaches the same corner at the next sample.
    // The right wall is wound the opposite way to the left one, as its mirror image.
    static constexpr uint32_t SURFACE_QUAD[6] = {0, 8, 1, 1, 8, 9};
    static constexpr uint32_t WALL_QUADS[12] = {4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};

    for (size_t k = 0; k < n; ++k) {
        const size_t b = 8 * k;
        const glm::vec3 c = evenlySpacedPoints[k];

        glm::vec3 g(0.0f);
        // Inner samples sum both neighbouring steps, so the cross-section at a bend faces halfway
        // between them; the end samples have only one step to use.
        if (k < n - 1) g += evenlySpacedPoints[k + 1] - c;
        if (k > 0) g += c - evenlySpacedPoints[k - 1];
        const glm::vec3 f = engine::Normalize(g);
        const glm::vec3 side = engine::Normalize(engine::Cross(f, engine::kUp));  // left on a level road
        // Taken from the road's own direction, so the slab tilts with a slope and its thickness is
        // measured at right angles to the surface. Heading along (0,0,1) on the level, side is
        // (-1,0,0) and down is (0,-1,0).
        const glm::vec3 down = engine::Normalize(engine::Cross(f, side));
        const glm::vec3 up = -down;
        normals.push_back(up);

        vertices[b + 0] = c + w * side;
        vertices[b + 1] = c - w * side;
        vertices[b + 2] = vertices[b + 0] - depth * up;
        vertices[b + 3] = vertices[b + 1] - depth * up;
        // The same four corners again for the walls, since a vertex carries one normal and the
        // walls need sideways ones.
        for (size_t j = 0; j < 4; ++j)
            vertices[b + 4 + j] = vertices[b + j];

        vertexNormals[b + 0] = up;
        vertexNormals[b + 1] = up;
        vertexNormals[b + 2] = down;
        vertexNormals[b + 3] = down;
        vertexNormals[b + 4] = side;
        vertexNormals[b + 6] = side;
        vertexNormals[b + 5] = -side;
        vertexNormals[b + 7] = -side;

        // Dividing by n makes v x length equal the sample's distance k x SPACING: sample 10 of 40
        // gets v = 0.25, and 0.25 x 20 = 5 units.
        const float v = static_cast<float>(k) / static_cast<float>(n);
        uv[b + 0] = {0.0f, v};
        uv[b + 1] = {1.0f, v};

        // Quads join a sample to the next one, so the last sample starts none.
        if (k < n - 1) {
            const auto base = static_cast<uint32_t>(b);
            for (size_t j = 0; j < 6; ++j)
                surface[6 * k + j] = base + SURFACE_QUAD[j];
            for (size_t j = 0; j < 12; ++j)
                walls[12 * k + j] = base + WALL_QUADS[j];
        }
    }

    // Closing face at the start, in the six surface entries the loop leaves free.
    const size_t e = 8 * n;
    for (size_t j = 0; j < 4; ++j)
        vertices[e + j] = vertices[j];
    // With one sample, vertex 8 is the copy of vertex 0 and the normal is zero.
    const glm::vec3 startDirection = engine::Normalize(vertices[8] - vertices[0]);
    for (size_t j = 0; j < 4; ++j)
        vertexNormals[e + j] = startDirection;
    const auto e32 = static_cast<uint32_t>(e);
    const uint32_t startFace[6] = {e32, e32 + 1, e32 + 2, e32 + 1, e32 + 3, e32 + 2};
    std::copy(std::begin(startFace), std::end(startFace), surface.end() - 6);

    mesh->vertices = std::move(vertices);
    mesh->uv = std::move(uv);
    mesh->normals = std::move(vertexNormals);
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles(std::move(surface), 0);
    mesh->SetTriangles(std::move(walls), 1);
    mesh->SetTriangles(std::move(unused), 2);
    mesh->RecalculateBounds();
    return mesh;
}

// [SECTION] Queries

glm::vec3 RoadGeometry::GetLocalPointAtTime(float t) {
    const int n = static_cast<int>(evenlySpacedPoints.size());
    if (n <= 0) return glm::vec3(0.0f);
    // Returns the last sample exactly at t = 1, and keeps a lone sample from dividing by zero
    // below.
    if (t == 1.0f || n == 1) return evenlySpacedPoints.back();

    segmentLength = 1.0f / static_cast<float>(n - 1);
    indexAtTime = static_cast<int>(std::floor(t / segmentLength));
    // Rounding next to t = 1 (or a t outside [0, 1]) could step past the pair of samples.
    indexAtTime = std::clamp(indexAtTime, 0, n - 2);
    // With 5 samples and t = 0.6, the step is 0.25, the index 2 and the fraction (0.6 - 0.5) /
    // 0.25 = 0.4, so the result lies 40% of the way from sample 2 to sample 3.
    percentBetweenIndices = (t - segmentLength * static_cast<float>(indexAtTime)) / segmentLength;
    return engine::Lerp(evenlySpacedPoints[static_cast<size_t>(indexAtTime)],
                        evenlySpacedPoints[static_cast<size_t>(indexAtTime) + 1], percentBetweenIndices);
}

void RoadGeometry::GetLocalDirectionAtTime(float t, glm::vec3& forward, glm::vec3& up) {
    const int k = static_cast<int>(tangents.size());
    if (k == 0) {
        forward = engine::kForward;
        up = engine::kUp;
        return;
    }
    if (k == 1) {
        forward = tangents[0];
        up = engine::kUp;
        return;
    }

    // 1/K and index - 1 put the orientation about one sample ahead of the position query.
    segmentLength = 1.0f / static_cast<float>(k);
    indexAtTime = static_cast<int>(std::ceil(t / segmentLength));
    // Leaves room for the i + 1 read below. With 10 tangents, t = 0.25 gives index 3 and fraction
    // 0.5; t = 1 is pulled back from 10 to 8, and the clamped fraction of 1 then selects the last
    // tangent.
    indexAtTime = std::clamp(indexAtTime, 0, k - 2);
    percentBetweenIndices =
        engine::Clamp01((t - segmentLength * static_cast<float>(indexAtTime - 1)) / segmentLength);

    const auto i = static_cast<size_t>(indexAtTime);
    forward = engine::Lerp(tangents[i], tangents[i + 1], percentBetweenIndices);
    up = normals.size() > i + 1 ? engine::Lerp(normals[i], normals[i + 1], percentBetweenIndices)
                                : engine::kUp;
}

glm::vec3 RoadGeometry::LocalEndPoint() const {
    return points.empty() ? glm::vec3(0.0f) : points.back();
}

glm::vec3 RoadGeometry::LocalOutDirection() const {
    return OutDirection([](const glm::vec3& p) { return p; });
}

glm::vec3 RoadGeometry::OutDirection(const PointMap& toWorld) const {
    const size_t n = points.size();
    // Also keeps n - 2 from wrapping around, as n is unsigned.
    if (n < 2) return engine::kForward;
    return engine::Normalize(toWorld(points[n - 1]) - toWorld(points[n - 2]));
}

}  // namespace RoadCreator
