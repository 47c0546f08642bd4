#pragma once
// A sampled path: control points turned into evenly spaced samples, one tangent per sample, and
// normals. Plain object: constructed, computed once by Create, then only read.
#include <glm/glm.hpp>

#include <vector>

namespace RoadCreator {

class Path {
  public:
    virtual ~Path() = default;

    float spacing = 0.2f;
    float resolution = 1.0f;
    std::vector<glm::vec3> evenlySpacedPoints;
    std::vector<glm::vec3> tangents;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> points{glm::vec3(0.0f), glm::vec3(0.0f)};

    const std::vector<glm::vec3>& EvenlyPoints() const { return evenlySpacedPoints; }
    const std::vector<glm::vec3>& Tangents() const { return tangents; }
    const std::vector<glm::vec3>& Normals() const { return normals; }

    virtual glm::vec3 GetPointAtTime(float t) const = 0;
    virtual void CalculateEvenlySpacedPoints() = 0;
    // Stores the arguments, then samples.
    virtual void Create(std::vector<glm::vec3> controlPoints, float spacing, float resolution) = 0;
};

}  // namespace RoadCreator
