#include "road/curve_path.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/engine/math.h"

namespace RoadCreator {

void CurvePath::Create(std::vector<glm::vec3> controlPoints, float pathSpacing, float pathResolution) {
    points = std::move(controlPoints);
    spacing = pathSpacing;
    resolution = pathResolution;
    CalculateEvenlySpacedPoints();
}

glm::vec3 CurvePath::GetPointOnCurve(float t) const {
    assert(points.size() >= 3);
    float u = 1.0f - t;
    return u * u * points[0] + 2.0f * u * t * points[1] + t * t * points[2];
}

glm::vec3 CurvePath::EvaluateCurveDerivative(float t) const {
    assert(points.size() >= 3);
    return 2.0f * (1.0f - t) * (points[1] - points[0]) + 2.0f * t * (points[2] - points[1]);
}

void CurvePath::CalculateEvenlySpacedPoints() {
    if (points.size() < 3) return;
    const glm::vec3 p0 = points[0], p1 = points[1], p2 = points[2];

    evenlySpacedPoints = {p0};
    tangents = {EvaluateCurveDerivative(0.0f)};
    normals.push_back(engine::kUp);
    previousPoints = p0;
    distanceSinceLastEvenPoint = 0.0f;

    // The sum, not the mean: the walk gets denser the farther the corner lies from the origin.
    const glm::vec3 sum = p0 + p1 + p2;
    const float estimate = (glm::length(p0 - sum) + glm::length(p2 - sum)) * resolution * 10.0f;
    // A zero spacing would emit forever.
    const int divisions = spacing > 0.0f ? static_cast<int>(std::ceil(estimate)) : 0;

    // The walk, a block of steps at a time: first every step's point and length (independent of
    // each other, so the compiler does several at once), then the running sum in step order. Each
    // value is computed with exactly the operations, in the order, of GetPointOnCurve and
    // glm::length, so the samples are bit for bit those of a step-by-step walk.
    constexpr int BLOCK = 64;
    float x[BLOCK + 1], y[BLOCK + 1], z[BLOCK + 1], len[BLOCK];  // [0]: the step before the block
    const float steps = static_cast<float>(divisions);
    float distance = distanceSinceLastEvenPoint;
    glm::vec3 last = previousPoints;
    for (int first = 1; first <= divisions; first += BLOCK) {
        x[0] = last.x;
        y[0] = last.y;
        z[0] = last.z;
        for (int k = 0; k < BLOCK; ++k) {  // past the last step in the last block: unused
            const float t = static_cast<float>(first + k) / steps;
            const float u = 1.0f - t;
            const float a = u * u, b = 2.0f * u * t, c = t * t;
            x[k + 1] = a * p0.x + b * p1.x + c * p2.x;
            y[k + 1] = a * p0.y + b * p1.y + c * p2.y;
            z[k + 1] = a * p0.z + b * p1.z + c * p2.z;
        }
        for (int k = 0; k < BLOCK; ++k) {
            const float dx = x[k] - x[k + 1], dy = y[k] - y[k + 1], dz = z[k] - z[k + 1];
            len[k] = std::sqrt(dx * dx + dy * dy + dz * dz);
        }

        const int count = std::min(BLOCK, divisions - first + 1);
        for (int k = 0; k < count; ++k) {
            distance += len[k];
            if (distance < spacing) continue;
            const float t = static_cast<float>(first + k) / steps;
            const glm::vec3 p(x[k + 1], y[k + 1], z[k + 1]);
            glm::vec3 previous(x[k], y[k], z[k]);
            while (distance >= spacing) {
                const float over = distance - spacing;
                const glm::vec3 q = p + engine::Normalize(previous - p) * over;
                evenlySpacedPoints.push_back(q);
                tangents.push_back(engine::Normalize(EvaluateCurveDerivative(t + over / spacing)));
                distance = over;
                previous = q;
            }
        }
        last = glm::vec3(x[count], y[count], z[count]);
    }
    distanceSinceLastEvenPoint = distance;
    previousPoints = last;

    // Double reflection (rotation-minimising frame).
    glm::vec3 r = engine::kUp;
    for (size_t k = 0; k < evenlySpacedPoints.size(); ++k) {
        if (k > 0) {
            const glm::vec3 e1 = evenlySpacedPoints[k] - evenlySpacedPoints[k - 1];
            const float c1 = glm::dot(e1, e1);
            const glm::vec3 rL = r - (2.0f / c1) * glm::dot(e1, r) * e1;
            const glm::vec3 tL = tangents[k - 1] - (2.0f / c1) * glm::dot(e1, tangents[k - 1]) * e1;
            const glm::vec3 e2 = tangents[k] - tL;
            const float c2 = glm::dot(e2, e2);
            r = rL - (2.0f / c2) * glm::dot(e2, rL) * e2;
        }
        normals.push_back(engine::Normalize(engine::Cross(r, tangents[k])));
    }
}

}  // namespace RoadCreator
