/*
 * Converts vectors, quaternions and rigid transforms between glm and Bullet by copying components,
 * with no change of axes or units.
 */
#pragma once
// The one header that includes Bullet, and glm <-> Bullet conversions. Private to platform/physics.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet's constructor takes x, y, z, w while glm's takes w first, so the two quaternion
// conversions list their components in different orders.
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
// A btTransform made this way holds rotation and translation only; scale has to be built into the
// shape.
inline btTransform ToBt(const glm::vec3& origin, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(origin));
}

}  // namespace engine::physics_detail
