#pragma once
// Quadratic Bezier through (start, corner, end), sampled by a fine walk that emits a sample each
// time a full spacing has been travelled. The last sample lies less than one spacing before P2.
// Tangent 0 is the raw derivative (not unit length); normals hold up first, then one per sample.
#include "road/path.h"

namespace RoadCreator {

class CurvePath : public Path {
  public:
    glm::vec3 previousPoints{0.0f};
    float distanceSinceLastEvenPoint = 0.0f;

    glm::vec3 GetPointAtTime(float t) const override { return GetPointOnCurve(t); }
    // Fewer than three control points: nothing happens. A non-positive spacing gives P0 alone.
    void CalculateEvenlySpacedPoints() override;
    void Create(std::vector<glm::vec3> controlPoints, float spacing, float resolution) override;

    // Need three control points (further ones are ignored); neither clamps t.
    glm::vec3 GetPointOnCurve(float t) const;
    glm::vec3 EvaluateCurveDerivative(float t) const;
};

}  // namespace RoadCreator
