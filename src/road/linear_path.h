#pragma once
// Straight stretch P0 -> P1 in equal steps of at most one spacing, both ends included. Coincident
// ends give the single sample P0 with a zero tangent.
#include "road/path.h"

namespace RoadCreator {

class LinearPath : public Path {
  public:
    // Needs two control points; t is not clamped.
    glm::vec3 GetPointAtTime(float t) const override;
    // Fewer than two control points: nothing happens. A non-positive spacing gives P0 alone.
    void CalculateEvenlySpacedPoints() override;
    void Create(std::vector<glm::vec3> controlPoints, float spacing, float resolution) override;
};

}  // namespace RoadCreator
