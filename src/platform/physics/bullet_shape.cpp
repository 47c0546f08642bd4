/*
 * Turns engine geometry into Bullet collision shapes. BuildTriangleMesh copies the triangles and
 * builds a BVH over them once; BuildBulletShape then wraps that BVH with a scale, or builds a box,
 * sphere or capsule directly.
 */
#include "platform/physics/bullet_shape.h"

namespace engine::physics_detail {

std::shared_ptr<TriangleMesh> BuildTriangleMesh(const Mesh& mesh) {
    auto out = std::make_shared<TriangleMesh>();
    out->vertices = mesh.vertices;
    const auto count = static_cast<uint32_t>(mesh.vertices.size());
    for (const auto& sub : mesh.submeshes) {
        // Stops before an incomplete last triangle: 7 indices give triangles at 0 and 3, and the
        // seventh is ignored.
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            if (sub[i] >= count || sub[i + 1] >= count || sub[i + 2] >= count) continue;
            for (size_t k = 0; k < 3; ++k)
                out->indices.push_back(static_cast<int>(sub[i + k]));
        }
    }
    if (out->indices.empty()) return nullptr;
    // Bullet keeps these raw pointers rather than copying, so neither vector may be resized
    // afterwards. An accepted index implies at least one vertex, which makes vertices[0] valid
    // here.
    out->arrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out->indices.size() / 3), out->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(out->vertices.size()), &out->vertices[0].x, static_cast<int>(sizeof(glm::vec3)));
    out->bvh = std::make_unique<btBvhTriangleMeshShape>(out->arrays.get(), true);
    return out;
}

std::unique_ptr<btCollisionShape> BuildBulletShape(const ScaledShape& shape, TriangleMesh* mesh) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(shape.radius);
        case ShapeKind::Capsule:
            // Bullet's capsule height runs between the cap centres: radius 0.5 and halfSegment 0.5
            // pass 1.0, for 2.0 overall.
            return std::make_unique<btCapsuleShape>(shape.radius, 2.0f * shape.halfSegment);
        case ShapeKind::Mesh:
            if (!mesh) return nullptr;
            return std::make_unique<btScaledBvhTriangleMeshShape>(mesh->bvh.get(), ToBt(shape.meshScale));
    }
    return nullptr;
}

}  // namespace engine::physics_detail
