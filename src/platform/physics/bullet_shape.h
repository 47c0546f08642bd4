#pragma once
// Bullet collision shapes built from scaled collider shapes. Private to platform/physics.
#include "platform/physics/bullet_convert.h"
#include "platform/physics/scaled_shape.h"
#include "platform/render/mesh.h"

#include <memory>
#include <vector>

namespace engine::physics_detail {

// Triangles copied out of a Mesh and the BVH Bullet keeps over them; shared by rescaled shapes.
// Member order is destruction order: each refers to the ones above it.
struct TriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// Null when the mesh has no usable triangle (indices out of range are dropped).
std::shared_ptr<TriangleMesh> BuildTriangleMesh(const Mesh& mesh);

// `mesh` is required for ShapeKind::Mesh and must outlive the shape.
std::unique_ptr<btCollisionShape> BuildBulletShape(const ScaledShape& shape, TriangleMesh* mesh);

}  // namespace engine::physics_detail
