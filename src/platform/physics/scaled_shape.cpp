/*
 * Bakes a transform's scale into a collider shape and finds closest points on the result.
 * ScaleShape picks the Scaler overload for the shape held: primitive sizes use the absolute scale,
 * while centres keep its sign, so mirroring moves the offset without making a size negative.
 * ClosestPointOnShape ignores that offset, so callers must first bring the point into the shape's
 * frame. It returns mesh points unchanged; ClosestPointOnTriangle works on one triangle at a time.
 */
#include "platform/physics/scaled_shape.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {
// Bullet misbehaves on zero-sized shapes (flat boxes are common as floors).
constexpr float kMinDimension = 0.0005f;

struct Scaler {
    glm::vec3 s;
    glm::vec3 a;  // |s|

    ScaledShape operator()(const BoxShape& b) const {
        ScaledShape r;
        r.kind = ShapeKind::Box;
        // A flat floor of size (10, 0, 10) at scale 1 gets half extents (5, 0.0005, 5).
        r.halfExtents = glm::max(glm::abs(b.size) * a * 0.5f, glm::vec3(kMinDimension));
        r.offset = b.center * s;
        return r;
    }
    ScaledShape operator()(const SphereShape& sp) const {
        ScaledShape r;
        r.kind = ShapeKind::Sphere;
        r.radius = std::max(std::fabs(sp.radius) * std::max({a.x, a.y, a.z}), kMinDimension);
        r.offset = sp.center * s;
        return r;
    }
    ScaledShape operator()(const CapsuleShape& c) const {
        ScaledShape r;
        r.kind = ShapeKind::Capsule;
        r.radius = std::max(std::fabs(c.radius) * std::max(a.x, a.z), kMinDimension);
        float half = std::fabs(c.height) * a.y * 0.5f;
        // The height includes both caps. Height 2 and radius 0.5 at scale 1 leave 0.5; height 0.5
        // would give -0.25, so it clamps to 0 and the capsule becomes a sphere.
        r.halfSegment = std::max(half - r.radius, 0.0f);
        r.offset = c.center * s;
        return r;
    }
    ScaledShape operator()(const MeshShape&) const {
        ScaledShape r;
        r.kind = ShapeKind::Mesh;
        // Keeps the sign, unlike the primitive sizes, so a negative scale still mirrors the mesh.
        r.meshScale = s;
        return r;
    }
};
}  // namespace

ScaledShape ScaleShape(const ColliderShape& shape, const glm::vec3& scale) {
    return std::visit(Scaler{scale, glm::abs(scale)}, shape);
}

glm::vec3 ClosestPointOnShape(const ScaledShape& shape, const glm::vec3& p) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return glm::clamp(p, -shape.halfExtents, shape.halfExtents);
        case ShapeKind::Sphere: {
            float len = glm::length(p);
            // A point at the centre takes the first branch, so the division never sees a zero
            // length.
            return len <= shape.radius ? p : p * (shape.radius / len);
        }
        case ShapeKind::Capsule: {
            // The nearest point on the segment between the cap centres reduces the rest to the
            // sphere case.
            glm::vec3 axis(0.0f, std::clamp(p.y, -shape.halfSegment, shape.halfSegment), 0.0f);
            glm::vec3 d = p - axis;
            float len = glm::length(d);
            return len <= shape.radius ? p : axis + d * (shape.radius / len);
        }
        case ShapeKind::Mesh:
            break;
    }
    return p;
}

// Region tests on the triangle's Voronoi regions (Ericson, Real-Time Collision Detection 5.1.5).
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c) {
    glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // A non-positive vc puts the projected point on or beyond edge ab. Since d1 - d3 equals the
    // squared length of ab, the quotient is the fraction of the way from a to b.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = va + vb + vc;
    if (std::fabs(denom) < 1e-20f) return a;  // degenerate triangle
    float v = vb / denom, w = vc / denom;
    // Inside the face, v and w weigh b and c, and a gets the remainder.
    return a + ab * v + ac * w;
}

}  // namespace engine::physics_detail
