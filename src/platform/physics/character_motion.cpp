#include "platform/physics/character_motion.h"

#include "platform/engine/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine::physics_detail {

namespace {
constexpr int kMaxDepenetration = 4;
constexpr float kPenetrationTolerance = 0.001f;
constexpr float kMinMove = 1e-5f;
// Hits this close to parallel with the motion are the surface the capsule already rests against.
constexpr float kGrazing = 1e-3f;
// Any upward tilt counts as ground: the lower cap touched it, as in Unity.
constexpr float kFlagNormalY = 0.05f;

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                  const BlockFilter& blocks, const btVector3& dir)
        : ClosestConvexResultCallback(from, to), self_(self), blocks_(blocks), dir_(dir) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj != self_ && blocks_(*obj);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() < 1e-12f) return m_closestHitFraction;
        n.normalize();
        // The normal points from the surface towards the capsule, whichever way a triangle is
        // wound. One along the motion is a surface the capsule is leaving: at the bend between two
        // triangles of a slope the sweep still grazes the one behind.
        if (n.dot(dir_) > -kGrazing) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_hitCollisionObject = r.m_hitCollisionObject;
        m_hitNormalWorld = n;
        return r.m_hitFraction;
    }

    const btCollisionObject* self_;
    const BlockFilter& blocks_;
    btVector3 dir_;
};

struct Penetration {
    const btCollisionObject* object;
    glm::vec3 normal;  // out of the obstacle, towards the capsule
    float depth;       // negative
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const btCollisionObject* self, const BlockFilter& blocks, const glm::vec3& center)
        : self_(self), blocks_(blocks), center_(center) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj != self_ && blocks_(*obj);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        float depth = cp.getDistance();
        if (depth >= -kPenetrationTolerance) return 0.0f;
        const btCollisionObject* other =
            w0->getCollisionObject() == self_ ? w1->getCollisionObject() : w0->getCollisionObject();
        // Orient by geometry: which body Bullet calls A depends on how it swapped the pair.
        glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
        glm::vec3 mid = 0.5f * (ToGlm(cp.getPositionWorldOnA()) + ToGlm(cp.getPositionWorldOnB()));
        if (glm::dot(n, center_ - mid) < 0.0f) n = -n;
        for (Penetration& p : hits)
            if (p.object == other) {
                if (depth < p.depth) p = {other, n, depth};
                return 0.0f;
            }
        hits.push_back({other, n, depth});
        return 0.0f;
    }

    const btCollisionObject* self_;
    const BlockFilter& blocks_;
    glm::vec3 center_;
    std::vector<Penetration> hits;
};

btTransform At(const glm::vec3& center) {
    return btTransform(btQuaternion::getIdentity(), ToBt(center));
}

void Depenetrate(btCollisionWorld& world, btCollisionObject& self, const BlockFilter& blocks, float skinWidth,
                 SlideResult& out) {
    for (int i = 0; i < kMaxDepenetration; ++i) {
        self.setWorldTransform(At(out.center));
        PenetrationCallback cb(&self, blocks, out.center);
        world.contactTest(&self, cb);
        if (cb.hits.empty()) return;
        glm::vec3 push(0.0f);
        for (const Penetration& p : cb.hits) {
            push += p.normal * (skinWidth - p.depth);
            out.flags |= ClassifyContact(p.normal);
        }
        out.center += push;
    }
}

// What is left of a move after hitting a surface with normal `n`, along that surface.
glm::vec3 SlideAlong(const glm::vec3& v, const glm::vec3& n, float minGroundNormalY) {
    if (n.y >= minGroundNormalY) {
        // Walkable: the horizontal part goes on at full speed, lifted onto the slope; the fall stops.
        return {v.x, -(v.x * n.x + v.z * n.z) / n.y, v.z};
    }
    if (n.y <= 0.0f) return v - n * glm::dot(v, n);
    // Too steep: a wall to horizontal moves, so it cannot be climbed; falls slide down it.
    glm::vec3 wall = Normalize({n.x, 0.0f, n.z});
    glm::vec3 h(v.x, 0.0f, v.z);
    h -= wall * std::min(glm::dot(h, wall), 0.0f);
    glm::vec3 fall(0.0f, v.y, 0.0f);
    return h + fall - n * glm::dot(fall, n);
}

// Keeps the slide out of every plane already hit this move; zero when boxed in.
glm::vec3 ConstrainToPlanes(glm::vec3 v, const glm::vec3& n, const std::array<glm::vec3, kMaxSlides>& planes,
                            int count) {
    for (int k = 0; k < count; ++k) {
        if (glm::dot(v, planes[k]) >= -1e-6f) continue;
        glm::vec3 crease = Normalize(Cross(planes[k], n));
        v = crease * glm::dot(v, crease);
        for (int j = 0; j < count; ++j)
            if (j != k && glm::dot(v, planes[j]) < -1e-6f) return glm::vec3(0.0f);
        break;
    }
    return v;
}
}  // namespace

CollisionFlags ClassifyContact(const glm::vec3& n) {
    if (n.y > kFlagNormalY) return CollisionFlags::Below;
    if (n.y < -kFlagNormalY) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

float SweepFraction(const btCollisionWorld& world, const btCollisionObject& self, const btConvexShape& shape,
                    const glm::vec3& center, const glm::vec3& displacement, const BlockFilter& blocks) {
    const float len = glm::length(displacement);
    if (len < kMinMove) return 1.0f;
    const glm::vec3 target = center + displacement;
    SweepCallback cb(ToBt(center), ToBt(target), &self, blocks, ToBt(displacement / len));
    world.convexSweepTest(&shape, At(center), At(target), cb);
    return cb.hasHit() ? cb.m_closestHitFraction : 1.0f;
}

SlideResult SlideMove(btCollisionWorld& world, btCollisionObject& self, const btConvexShape& shape,
                      const glm::vec3& center, const glm::vec3& displacement, const SlideSettings& settings,
                      const BlockFilter& blocks) {
    const float skinWidth = settings.skinWidth;
    SlideResult out;
    out.center = center;
    Depenetrate(world, self, blocks, skinWidth, out);

    glm::vec3 remaining = displacement;
    glm::vec3 request = displacement;
    std::array<glm::vec3, kMaxSlides> planes{};
    int planeCount = 0;
    for (int i = 0; i < kMaxSlides; ++i) {
        float len = glm::length(remaining);
        if (len < kMinMove) break;
        glm::vec3 dir = remaining / len;
        glm::vec3 target = out.center + remaining;
        SweepCallback cb(ToBt(out.center), ToBt(target), &self, blocks, ToBt(dir));
        world.convexSweepTest(&shape, At(out.center), At(target), cb);
        if (!cb.hasHit()) {
            out.path.push_back({out.center, target});
            out.center = target;
            break;
        }
        glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
        float hitDist = cb.m_closestHitFraction * len;
        // Back off along the motion so the gap measured along the normal is the skin width.
        float moveDist = std::max(0.0f, hitDist - skinWidth / -glm::dot(n, dir));
        if (moveDist > 0.0f) {
            glm::vec3 next = out.center + dir * moveDist;
            out.path.push_back({out.center, next});
            out.center = next;
        }
        out.flags |= ClassifyContact(n);

        remaining = dir * (len - moveDist);
        remaining = SlideAlong(remaining, n, settings.minGroundNormalY);
        remaining = ConstrainToPlanes(remaining, n, planes, planeCount);
        planes[static_cast<size_t>(planeCount++)] = n;
        // Once on ground the fall is spent: a small lift over a seam in the ground must not read as
        // sliding back against a large downward request (gravity taken whole).
        if (n.y >= settings.minGroundNormalY) request.y = std::max(request.y, 0.0f);
        if (glm::dot(remaining, request) <= 0.0f) break;  // never slide back against the request
    }
    return out;
}

}  // namespace engine::physics_detail
