#pragma once
// Makes its object's collider a rigid body: the first box, sphere or capsule collider on the
// same object (no compounds: other colliders there stay static). Field changes reach the world
// at the next fixed step, or at once when a force or velocity is applied.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/physics/rigidbody_desc.h"

namespace engine {

class Collider;

class Rigidbody : public Component {
  public:
    Rigidbody() { MarkKind<Rigidbody>(); }
    float mass = 1.0f;
    bool isKinematic = false;  // moved by its transform only; pushes dynamic bodies
    bool useGravity = true;
    // Bullet's damping: the fraction of velocity lost per second, 0 to 1.
    float drag = 0.0f;
    float angularDrag = 0.05f;

    void Visit(FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

    // The collider this drives, null if the object has none that can be a body.
    Collider* DrivenCollider() const;
    RigidbodyDesc Desc() const;

    // Dynamic bodies in the world only; otherwise nothing happens.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Zero without a body in the world.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& angularVelocity);

  private:
    friend class Collider;
    // The driven collider, with the fields just pushed; null without one in the world.
    Collider* Synced() const;
    bool detached_ = false;  // being destroyed: colliders stop seeing it
};

}  // namespace engine
