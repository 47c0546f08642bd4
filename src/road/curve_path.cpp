#include "road/curve_path.h"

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

    for (int i = 1; i <= divisions; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(divisions);
        const glm::vec3 p = GetPointOnCurve(t);
        distanceSinceLastEvenPoint += glm::length(previousPoints - p);
        while (distanceSinceLastEvenPoint >= spacing) {
            const float over = distanceSinceLastEvenPoint - spacing;
            const glm::vec3 q = p + engine::Normalize(previousPoints - p) * over;
            evenlySpacedPoints.push_back(q);
            tangents.push_back(engine::Normalize(EvaluateCurveDerivative(t + over / spacing)));
            distanceSinceLastEvenPoint = over;
            previousPoints = q;
        }
        previousPoints = p;
    }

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
