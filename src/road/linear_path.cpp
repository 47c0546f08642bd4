/*
 * Samples the straight line between the first two control points; Create stores its arguments
 * before sampling because the sampling reads them from the fields.
 */
#include "road/linear_path.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "platform/engine/math.h"

namespace RoadCreator {

void LinearPath::Create(std::vector<glm::vec3> controlPoints, float pathSpacing, float pathResolution) {
    points = std::move(controlPoints);
    spacing = pathSpacing;
    resolution = pathResolution;
    CalculateEvenlySpacedPoints();
}

glm::vec3 LinearPath::GetPointAtTime(float t) const {
    assert(points.size() >= 2);
    return points[0] + (points[1] - points[0]) * t;
}

void LinearPath::CalculateEvenlySpacedPoints() {
    if (points.size() < 2) return;
    const glm::vec3 p0 = points[0], p1 = points[1];

    evenlySpacedPoints = {p0};
    const glm::vec3 d = engine::Normalize(p1 - p0);
    tangents.push_back(d);
    normals.push_back(engine::kUp);

    // Rounding up keeps each step within the spacing: a length of 1 with spacing 0.3 gives 4 steps
    // of 0.25.
    const int divisions = spacing > 0.0f ? static_cast<int>(std::ceil(glm::length(p0 - p1) / spacing)) : 0;
    for (int i = 1; i <= divisions; ++i) {
        const float t = engine::Clamp01(static_cast<float>(i) / static_cast<float>(divisions));
        evenlySpacedPoints.push_back(p0 + (p1 - p0) * t);
        tangents.push_back(d);
        const glm::vec3& tl = tangents.back();
        // The first cross product points sideways, the second back up at a right angle to the
        // path, so on a slope the normal leans with it.
        normals.push_back(
            engine::Normalize(engine::Cross(engine::Normalize(engine::Cross(tl, engine::kUp)), tl)));
    }
}

}  // namespace RoadCreator
