#pragma once
// What every collider component shares: one ColliderId in the runtime's physics world, in it
// while the behaviour is enabled on an active object, out of it when destroyed. Fields, the
// object's layer and its world transform reach the world at each fixed step (or SyncColliders).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>

#include "platform/engine/component.h"
#include "platform/physics/collider_desc.h"
#include "platform/physics/collider_id.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
  public:
    Collider() { MarkKind<Collider>(); }
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // local, before the transform's scale

    // The object's Rigidbody when this is the collider it drives (its object's first box,
    // sphere or capsule collider); null otherwise.
    Rigidbody* AttachedRigidbody() const;
    // On the surface or inside the volume (the point itself when inside); the point when the
    // collider is not in the world.
    glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;
    // None until first enabled, and after destruction.
    ColliderId Id() const { return id_; }

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Pushes changed fields, layer, rigid body and transform into the world.
    void SyncToWorld();

  protected:
    // None while it cannot be built (a mesh collider waiting for its mesh).
    virtual std::optional<ColliderShape> Shape() const = 0;
    virtual bool CanBeBody() const { return true; }
    virtual ColliderId CreateInWorld(PhysicsWorld& world, const ColliderShape& shape);
    // After the world moved the collider (dynamic bodies, character moves).
    void WriteBackTransform();

  private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    void TryCreate(PhysicsWorld& world);
    bool ShapeChanged(const ColliderShape& shape) const;
    void RememberShape(const ColliderShape& shape);
    std::optional<RigidbodyDesc> WantedBody() const;
    void SyncBody(PhysicsWorld& world);
    void SyncTransform(PhysicsWorld& world);
    void RememberTransform();
    bool IsDynamic() const { return lastBody_ && !lastBody_->isKinematic; }
    void Release();

    ColliderId id_;
    int registryIndex_ = -1;
    // What the world was last given, so unchanged values cost a comparison only.
    std::optional<ColliderShape> lastShape_;
    uint64_t lastMeshVersion_ = 0;
    bool lastTrigger_ = false;
    int lastLayer_ = 0;
    std::optional<RigidbodyDesc> lastBody_;
    glm::vec3 lastPosition_{0.0f};
    glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lastScale_{1.0f};
};

}  // namespace engine
