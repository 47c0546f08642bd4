/*
 * Works out world placement on demand by walking the owner's parent chain. Nothing is cached, so a
 * change to an ancestor shows in the next query, and a query costs more the deeper the object
 * sits. Parent and child links live in the owning GameObject, to which the hierarchy calls are
 * forwarded. World setters convert into the parent's space and store local values only.
 */
#include "platform/engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* p = owner_->Parent();
    return p ? p->transform() : nullptr;
}
size_t Transform::ChildCount() const {
    return owner_->ChildCount();
}
Transform* Transform::GetChild(size_t i) const {
    return owner_->Child(i)->transform();
}
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

glm::mat4 Transform::LocalMatrix() const {
    // Read right to left for a point: scaled, then rotated, then moved, so an object's own scale
    // leaves its position alone.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    const Transform* p = Parent();
    return p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}
glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}
void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = Parent();
    // Needs an invertible parent matrix, so no ancestor may have a zero scale on an axis.
    localPosition = p ? p->InverseTransformPoint(world) : world;
}
glm::quat Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? p->Rotation() * localRotation : localRotation;
}
void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = Parent();
    // Solves parent * local = world for local; normalizing stops rounding error from building up
    // over repeated calls.
    localRotation = p ? glm::normalize(glm::inverse(p->Rotation()) * world) : world;
}
glm::vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    // A per-axis product that ignores rotation, so it is approximate for a rotated child of an
    // unevenly scaled parent.
    return p ? p->LossyScale() * localScale : localScale;
}
glm::vec3 Transform::LocalEulerAngles() const {
    return ToEulerDegrees(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = EulerDegrees(degrees);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}
glm::vec3 Transform::Forward() const {
    return Rotation() * kForward;
}
glm::vec3 Transform::Right() const {
    return Rotation() * kRight;
}
glm::vec3 Transform::Up() const {
    return Rotation() * kUp;
}

}  // namespace engine
