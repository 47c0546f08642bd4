/*
 * Keeps one physics-world collider in step with a component. The world collider is created on
 * enable, or by a later SyncToWorld if no shape was ready; disabling switches it off but keeps its
 * id, and Release removes it. The last* fields record what was last synced, so SyncToWorld sends
 * just the differences. WriteBackTransform goes the other way, copying the simulated pose to the
 * object and recording it so that the next sync does not send it back.
 */
#include "platform/physics/collider.h"

#include "platform/engine/game_object.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {
// Compared alongside the shape so that a new version of the same mesh counts as a change. Shapes
// without a mesh report 0.
uint64_t MeshVersion(const ColliderShape& shape) {
    const auto* m = std::get_if<MeshShape>(&shape);
    return m && m->mesh ? m->mesh->version : 0;
}
}  // namespace

Collider::~Collider() {
    Release();
}

void Collider::Visit(FieldVisitor& v) {
    v.Field("isTrigger", isTrigger);
    v.Field("center", center);
}

// Gives the body only to the collider that the Rigidbody names as driven; other colliders on the
// same object get null, as does one whose Rigidbody is detached.
Rigidbody* Collider::AttachedRigidbody() const {
    Rigidbody* rb = gameObject() ? gameObject()->GetKind<Rigidbody>() : nullptr;
    return rb && !rb->detached_ && rb->DrivenCollider() == this ? rb : nullptr;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& worldPoint) const {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys || id_.IsNone() || !IsActiveAndEnabled()) return worldPoint;
    return sys->World().ClosestPoint(id_, worldPoint);
}

void Collider::OnEnable() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.Register(this);
    if (id_.IsNone()) {
        TryCreate(sys.World());
        return;
    }
    SyncToWorld();  // what changed while it was out of the world
    // Enabled after the sync, so the collider does not reappear with its old pose or shape.
    sys.World().SetEnabled(id_, true);
}

void Collider::OnDisable() {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys) return;
    sys->Unregister(this);
    if (!id_.IsNone()) sys->World().SetEnabled(id_, false);
}

void Collider::OnDestroy() {
    Release();
}

// Runs from both OnDestroy and the destructor; clearing id_ keeps the second call from removing
// the collider again. With no current system there is no world to remove from, so the id is simply
// dropped.
void Collider::Release() {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys) {
        id_ = {};
        return;
    }
    sys->Unregister(this);
    if (!id_.IsNone()) sys->World().Remove(id_);
    id_ = {};
}

ColliderId Collider::CreateInWorld(PhysicsWorld& world, const ColliderShape& shape) {
    const Transform* t = transform();
    ColliderDesc d;
    d.shape = shape;
    d.isTrigger = isTrigger;
    d.layer = gameObject()->Layer();
    d.position = t->Position();
    d.rotation = t->Rotation();
    d.scale = t->LossyScale();
    d.rigidbody = WantedBody();
    d.userData = this;
    return world.AddCollider(d);
}

void Collider::TryCreate(PhysicsWorld& world) {
    std::optional<ColliderShape> shape = Shape();
    // A shape the world refused is tried again only once it changes.
    if (!shape || (lastShape_ && !ShapeChanged(*shape))) return;
    // Recorded before the attempt: after a refusal id_ stays none, and this record is what stops
    // the next sync from retrying the same shape.
    RememberShape(*shape);
    id_ = CreateInWorld(world, *shape);
    if (id_.IsNone()) return;
    world.SetUserData(id_, this);
    // Baselines for SyncToWorld, which would otherwise compare against stale values.
    lastTrigger_ = isTrigger;
    lastLayer_ = gameObject()->Layer();
    lastBody_ = WantedBody();
    RememberTransform();
}

bool Collider::ShapeChanged(const ColliderShape& shape) const {
    return !lastShape_ || !(*lastShape_ == shape) || MeshVersion(shape) != lastMeshVersion_;
}

void Collider::RememberShape(const ColliderShape& shape) {
    lastShape_ = shape;
    lastMeshVersion_ = MeshVersion(shape);
}

// An empty result means no body is wanted. CharacterController turns CanBeBody off, so a Rigidbody
// beside it never reaches the world through here.
std::optional<RigidbodyDesc> Collider::WantedBody() const {
    if (!CanBeBody()) return std::nullopt;
    const Rigidbody* rb = AttachedRigidbody();
    return rb ? std::optional<RigidbodyDesc>(rb->Desc()) : std::nullopt;
}

void Collider::SyncToWorld() {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys) return;
    PhysicsWorld& world = sys->World();
    if (id_.IsNone()) {
        if (IsActiveAndEnabled()) TryCreate(world);
        return;
    }
    // When Shape() is empty the world keeps the previous shape; the collider is not removed.
    if (std::optional<ColliderShape> shape = Shape(); shape && ShapeChanged(*shape)) {
        RememberShape(*shape);
        world.SetShape(id_, *shape);
    }
    if (isTrigger != lastTrigger_) {
        lastTrigger_ = isTrigger;
        world.SetTrigger(id_, isTrigger);
    }
    if (int layer = gameObject()->Layer(); layer != lastLayer_) {
        lastLayer_ = layer;
        world.SetLayer(id_, layer);
    }
    SyncBody(world);
    SyncTransform(world);
}

void Collider::SyncBody(PhysicsWorld& world) {
    std::optional<RigidbodyDesc> wanted = WantedBody();
    // Comparing the optionals covers a body added, changed or removed: empty against a description
    // adds one, two differing descriptions update it, and a description against empty removes it.
    if (wanted == lastBody_ || id_.IsNone()) return;
    lastBody_ = wanted;
    if (wanted)
        world.SetRigidbody(id_, *wanted);
    else
        world.RemoveRigidbody(id_);
}

void Collider::SyncTransform(PhysicsWorld& world) {
    const Transform* t = transform();
    glm::vec3 p = t->Position();
    glm::quat r = t->Rotation();
    glm::vec3 s = t->LossyScale();
    // Exact comparison is enough because the stored values were read from the same transform, so
    // an unmoved object compares equal.
    if (p == lastPosition_ && r == lastRotation_ && s == lastScale_) return;
    lastPosition_ = p;
    lastRotation_ = r;
    lastScale_ = s;
    world.SetTransform(id_, p, r, s);
}

void Collider::RememberTransform() {
    const Transform* t = transform();
    lastPosition_ = t->Position();
    lastRotation_ = t->Rotation();
    lastScale_ = t->LossyScale();
}

void Collider::WriteBackTransform() {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (!sys || id_.IsNone()) return;
    Transform* t = transform();
    t->SetPosition(sys->World().Position(id_));
    // A character's capsule stays upright in the world, so the object keeps the rotation the game
    // gave it.
    if (!sys->World().IsCharacter(id_)) t->SetRotation(sys->World().Rotation(id_));
    // What the transform reads back, not the world's value: a parent's inverse may round.
    RememberTransform();
}

}  // namespace engine
