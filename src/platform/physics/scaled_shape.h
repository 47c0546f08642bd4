#pragma once
// A collider shape with its transform's scale applied: what Bullet is given and ClosestPoint measures.
// Private to platform/physics.
#include "platform/physics/collider_desc.h"

#include <glm/glm.hpp>

namespace engine::physics_detail {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Mesh };

struct ScaledShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.0f;          // sphere, capsule
    float halfSegment = 0.0f;     // capsule: half the distance between the two cap centres
    glm::vec3 offset{0.0f};       // the scaled centre, in the collider's rotated frame
    glm::vec3 meshScale{1.0f};    // mesh
};

// Spheres take the largest scale axis, capsules the largest of x and z for the radius, as Unity does.
ScaledShape ScaleShape(const ColliderShape& shape, const glm::vec3& scale);

// In the shape's frame (origin at the scaled centre); the point itself when inside. Not for meshes.
glm::vec3 ClosestPointOnShape(const ScaledShape& shape, const glm::vec3& point);

glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c);

}  // namespace engine::physics_detail
