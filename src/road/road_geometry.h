#pragma once
// The geometry of one road segment, in the segment's local coordinates: the centre line (straight
// stretches joined by quadratic corner curves, a sample every SPACING), the slab mesh and the
// position and orientation queries. The scene component SolidRoad owns one and forwards to it,
// applying its transform to what comes out.
#include <glm/glm.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "road/path.h"

namespace RoadCreator {

class RoadGeometry {
  public:
    static constexpr float RESOLUTION = 10.0f;
    static constexpr float SPACING = 0.5f;

    // What one segment may hold and still build in a few milliseconds into a mesh that Bullet's
    // mesh tree holds (2^21 triangles; a segment at the caps has about 60,000). The levels are up
    // to 300 units long in segments of 20 to 40; the caps leave room for a whole level of 600 units
    // with hills in one segment, several times over.
    static constexpr size_t kMaxPoints = 256;
    static constexpr float kMaxCoordinate = 10000.0f;  // control points' distance from the origin, per axis
    static constexpr float kMaxLength = 5000.0f;       // the control polygon's length
    // Corner curves walk in steps whose count grows with the corner's distance from the
    // segment's origin (see CurvePath): a 600-unit segment with ten hills walks about 8 million.
    static constexpr double kMaxCornerSteps = 2e7;

    float smooth = 0.2f;            // fraction of each control segment given to each corner curve
    std::vector<glm::vec3> points;  // control points
    float thickness = 5.0f;         // slab depth below the surface
    float width = 3.0f;             // centre line to each edge; the sign is ignored

    std::vector<std::unique_ptr<Path>> paths;  // every sub-path ever built, in build order
    float length = 0.0f;                       // samples x SPACING
    std::vector<glm::vec3> evenlySpacedPoints;
    std::vector<glm::vec3> tangents;
    std::vector<glm::vec3> normals;  // surface normals, filled by CreateRoadMesh
    glm::vec3 leftPoint{0.0f};
    glm::vec3 rightPoint{0.0f};
    bool startPoint = true;
    bool endPoint = false;
    glm::vec3 currentDirection{0.0f};  // kept between builds

    // Scratch values of the last query.
    float segmentLength = 0.0f;
    float percentBetweenIndices = 0.0f;
    int indexAtTime = 0;

    // Why these control points cannot be built (beyond a cap above), or empty when they can.
    std::string BuildProblem() const;

    // Fewer than two control points: nothing happens (a fresh segment keeps no samples). Points
    // with a BuildProblem build an empty centre line.
    void CalculateEvenlySpacedPoints();

    // 8N + 4 vertices; submeshes: surface and start face, side walls, six zero indices.
    // Refills `normals`. No samples: an empty mesh with three empty submeshes.
    engine::MeshPtr CreateRoadMesh();

    // t in [0, 1] over the sample index range. No samples: (0,0,0); one sample: that sample.
    glm::vec3 GetLocalPointAtTime(float t);

    // Forward and up before the look rotation; the caller turns both into world directions and
    // calls engine::LookRotation. One tangent: that tangent and (0,1,0) (a lone sample's surface
    // normal is zero); none: (0,0,1) and (0,1,0). Up is (0,1,0) while the mesh is not built.
    void GetLocalDirectionAtTime(float t, glm::vec3& forward, glm::vec3& up);

    float Length() const { return length; }

    // The last control point (not the last sample); (0,0,0) without control points.
    glm::vec3 LocalEndPoint() const;

    // Direction of the last control segment; (0,0,1) with fewer than two control points.
    glm::vec3 LocalOutDirection() const;

    // Same, with both control points mapped first. SolidRoad passes its transform's
    // TransformDirection (translation cancels in the difference; only scale would change it).
    using PointMap = std::function<glm::vec3(const glm::vec3&)>;
    glm::vec3 OutDirection(const PointMap& toWorld) const;
};

}  // namespace RoadCreator
