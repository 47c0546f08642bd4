// [SECTION] Slots
// [SECTION] Impl: Bullet objects in and out of the world
// [SECTION] Impl: triggers
// [SECTION] World
// [SECTION] Colliders and characters
// [SECTION] Rigid bodies
// [SECTION] Characters
#include "platform/physics/physics_world.h"

#include "platform/log/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_shape.h"
#include "platform/physics/character_motion.h"
#include "platform/physics/scaled_shape.h"
#include "platform/physics/trigger_tracker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace engine {

using namespace physics_detail;

// [SECTION] Slots

namespace {

// The starting mask of each layer row: a set bit means "collides", so everything collides until
// SetLayerCollision clears bits.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Bullet takes a mass of zero to mean immovable, so a dynamic body with a zero or negative mass is
// raised to this instead.
constexpr float kMinMass = 1e-6f;

enum class SlotKind : uint8_t { Collider, Character };

// Everything known about one collider or character. The slot holds the wanted state and the Bullet
// object is rebuilt or updated from it. Slots live in a vector that can grow, so a Slot pointer or
// reference must not be kept across Allocate(); Bullet objects store the slot's index for that
// reason.
struct Slot {
    // Starts at 1 because a ColliderId with generation 0 means none.
    uint32_t generation = 1;
    bool alive = false;
    SlotKind kind = SlotKind::Collider;
    ColliderShape shape;
    // The mesh's version when its triangles were copied; SetShape compares it to notice a mesh
    // edited in place.
    uint64_t meshVersion = 0;
    ScaledShape scaled;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    // Whether Bullet holds the object now. It differs from enabled while an object is taken out to
    // be changed.
    bool inWorld = false;
    float friction = 0.5f;
    float restitution = 0.0f;
    void* userData = nullptr;
    std::optional<RigidbodyDesc> body;
    SlideSettings slide;
    CollisionFlags flags = CollisionFlags::None;
    // Each refers to the ones above it; Release() frees them bottom-up.
    std::shared_ptr<TriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;

    bool IsDynamic() const { return body && !body->isKinematic; }
    // Blocks characters and collides with bodies.
    bool IsSolid() const { return alive && enabled && !isTrigger; }
    bool IsTriggerVolume() const { return alive && enabled && isTrigger && kind == SlotKind::Collider; }
    // What triggers report: characters and non-trigger rigid bodies.
    bool IsMover() const { return alive && enabled && !isTrigger && (kind == SlotKind::Character || body); }

    // Needed before a slot is overwritten: move assignment replaces members in declaration order,
    // which would free the triangles and the shape while the object still refers to them.
    void Release() {
        object.reset();
        btShape.reset();
        mesh.reset();
    }
};

// Layers index layerMasks and are used as shift counts, so each one is brought into range before
// it is stored in a slot.
int CheckLayer(int layer) {
    if (layer >= 0 && layer < kPhysicsLayerCount) return layer;
    Log::Warningf("Physics: layer {} is outside 0..31; using 0", layer);
    return 0;
}

// Callers may pass quaternions that are not unit length. One too short to normalise, or holding
// NaN (which fails the comparison), becomes the identity.
glm::quat SafeRotation(const glm::quat& q) {
    float len = glm::length(q);
    return len > 1e-6f ? q / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Empty for other shapes and for a null mesh, so log calls need no check of their own.
std::string MeshName(const ColliderShape& shape) {
    const auto* m = std::get_if<MeshShape>(&shape);
    return m && m->mesh ? m->mesh->name : std::string();
}

}  // namespace

// [SECTION] Impl: Bullet objects in and out of the world

struct PhysicsWorld::Impl {
    // Contacts are solved only where a dynamic body is involved; triggers are queried, never paired.
    struct PairFilter : btOverlapFilterCallback {
        explicit PairFilter(const Impl* impl) : impl(impl) {}
        // Bullet asks this in place of its own group and mask test when it considers a pair. It
        // finds the slots by user index, so an object must have its index before it enters the
        // world.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
            const Slot& sa = impl->slots[static_cast<size_t>(a->getUserIndex())];
            const Slot& sb = impl->slots[static_cast<size_t>(b->getUserIndex())];
            return !sa.isTrigger && !sb.isTrigger && impl->LayersCollide(sa.layer, sb.layer);
        }
        const Impl* impl;
    };

    // Order matters from here to `world`: the world keeps pointers to the members above it, and
    // members are destroyed in reverse order, so the world goes first.
    PairFilter pairFilter{this};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, kPhysicsLayerCount> layerMasks{};
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    TriggerTracker triggers;
    // UpdateTriggers' lists, kept so that a move that meets a trigger allocates nothing
    std::vector<ColliderId> triggerNow, triggerTouched;
    std::vector<std::pair<float, ColliderId>> triggerHits;
    std::vector<TriggerEvent> events;

    Impl() {
        layerMasks.fill(kAllLayers);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        world.setGravity(ToBt(gravity));
        // Bullet then refreshes the bounds of active objects only, which keeps many static
        // colliders cheap. Place() must therefore update the bounds of whatever it moves.
        world.setForceUpdateAllAabbs(false);
        // room for what a busy frame meets, so the first gate of a level does not grow them
        constexpr size_t MET_IN_A_FRAME = 32;
        triggerNow.reserve(MET_IN_A_FRAME);
        triggerTouched.reserve(MET_IN_A_FRAME);
        triggerHits.reserve(MET_IN_A_FRAME);
        events.reserve(MET_IN_A_FRAME * 2);
    }

    ~Impl() {
        // The slots vector is declared after the world and so is destroyed before it; objects
        // still in the world would leave it with dangling pointers.
        for (Slot& s : slots)
            RemoveFromWorld(s);
    }

    // Tests bit b of row a. Neither index is checked, so both must already be 0 to 31.
    bool LayersCollide(int a, int b) const { return ((layerMasks[static_cast<size_t>(a)] >> b) & 1u) != 0; }
    // What stops a character of this layer.
    BlockFilter BlocksCharacter(int layer) const {
        // The layer is copied into the filter, while masks and slots are read at each test. Other
        // characters count as solid too.
        return [this, layer](const btCollisionObject& o) {
            const Slot& t = SlotOf(o);
            return t.IsSolid() && LayersCollide(layer, t.layer);
        };
    }

    // Null for an index out of range, a freed slot, or a handle whose slot has since been reused
    // (the generations differ). The none id fails as well, since no slot has generation 0.
    Slot* Get(ColliderId id) {
        if (id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return s.alive && s.generation == id.generation ? &s : nullptr;
    }
    const Slot* Get(ColliderId id) const { return const_cast<Impl*>(this)->Get(id); }
    ColliderId IdOf(uint32_t index) const { return {index, slots[index].generation}; }
    const Slot& SlotOf(const btCollisionObject& o) const {
        return slots[static_cast<size_t>(o.getUserIndex())];
    }

    // Takes the most recently freed slot, else appends one. Appending can move all slots, so fetch
    // Slot references afterwards. The slot has default values apart from its generation.
    uint32_t Allocate() {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].alive = true;
        return index;
    }

    void AddToWorld(Slot& s) {
        // Does nothing for a disabled slot or one already in, so callers can end any change with
        // this call without checking.
        if (s.inWorld || !s.enabled) return;
        // Layer 3 gives group 8. The shift is unsigned because layer 31 uses the top bit.
        const int group = static_cast<int>(1u << s.layer);
        const int mask = static_cast<int>(layerMasks[static_cast<size_t>(s.layer)]);
        // Rigid bodies need their own call: it also puts them on the list the solver moves and
        // applies the world's gravity to them.
        if (auto* rb = btRigidBody::upcast(s.object.get()))
            world.addRigidBody(rb, group, mask);
        else
            world.addCollisionObject(s.object.get(), group, mask);
        s.inWorld = true;
    }

    void RemoveFromWorld(Slot& s) {
        if (!s.inWorld) return;
        if (auto* rb = btRigidBody::upcast(s.object.get()))
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(s.object.get());
        s.inWorld = false;
    }

    // Pairs, filters and islands depend on what an object is; Bullet rebuilds them on re-adding.
    void Reinsert(Slot& s) {
        // A slot that is out of the world needs nothing: AddToWorld takes group and mask from the
        // slot when it goes in.
        if (!s.inWorld) return;
        RemoveFromWorld(s);
        AddToWorld(s);
    }

    // Bullet places a shape by its centre, the slot by the transform's origin; scaled.offset is
    // the step between them. Position (1,0,0) turned 90 degrees about z with offset (0,1,0) puts
    // the centre at (0,0,0). Characters stay upright, so their offset is not turned.
    btTransform ObjectTransform(const Slot& s) const {
        if (s.kind == SlotKind::Character)
            return ToBt(s.position + s.scaled.offset, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return ToBt(s.position + s.rotation * s.scaled.offset, s.rotation);
    }

    // Brings the Bullet object to the slot's pose. It also works while the object is out of the
    // world, where there are no bounds to update; adding it computes them.
    void Place(Slot& s) {
        btTransform t = ObjectTransform(s);
        if (auto* rb = btRigidBody::upcast(s.object.get())) {
            // Kinematic bodies keep the previous pose as the start of their swept velocity.
            rb->setCenterOfMassTransform(t);
            // A sleeping body that was moved must be simulated again, or it would hang at its new
            // place.
            if (s.IsDynamic()) rb->activate(true);
        } else {
            s.object->setWorldTransform(t);
        }
        if (s.inWorld) world.updateSingleAabb(s.object.get());
    }

    // The inverse of ObjectTransform for a body. Rotation is read first because taking the offset
    // off needs the new one: centre (0,0,0) less the turned offset (-1,0,0) gives position (1,0,0)
    // again. Slots must follow the simulation, since SetTransform compares against them.
    void ReadBack(Slot& s) {
        const btTransform& t = s.object->getWorldTransform();
        s.rotation = ToGlm(t.getRotation());
        s.position = ToGlm(t.getOrigin()) - s.rotation * s.scaled.offset;
    }

    // Collision flags, mass, gravity and material from the slot; the object is out of the world.
    void ApplyProperties(Slot& s) {
        btCollisionObject& o = *s.object;
        // Clears only the bits decided below, so a change of role leaves none behind and Bullet's
        // other flags survive.
        int flags = o.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setFriction(s.friction);
        o.setRestitution(s.restitution);
        if (auto* rb = btRigidBody::upcast(&o)) {
            // A btRigidBody is only built for a slot with a body, and whoever resets the body
            // calls BuildObject next, so the optional holds a value here.
            const RigidbodyDesc& d = *s.body;
            if (d.isKinematic) {
                rb->setMassProps(0.0f, btVector3(0, 0, 0));
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                // A sleeping kinematic body would stop having its velocity worked out from its
                // moves.
                rb->forceActivationState(DISABLE_DEACTIVATION);
            } else {
                float mass = std::max(d.mass, kMinMass);
                btVector3 inertia(0, 0, 0);
                // Uses the slot's current btShape, so a new shape must be stored there before this
                // function runs.
                s.btShape->calculateLocalInertia(mass, inertia);
                rb->setMassProps(mass, inertia);
                // Forced because a body that was kinematic is in DISABLE_DEACTIVATION, which
                // Bullet's ordinary setter does not leave.
                rb->forceActivationState(ACTIVE_TAG);
            }
            // Must follow setMassProps, which sets the static flag itself when the mass is zero.
            // Writing the flags afterwards leaves a kinematic body marked kinematic only.
            rb->setCollisionFlags(flags);
            rb->updateInertiaTensor();
            rb->setDamping(d.linearDamping, d.angularDamping);
            // Setting zero gravity is not enough: adding a body to the world gives it the world's
            // gravity again unless the flag is set.
            if (d.useGravity) {
                rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                rb->setGravity(ToBt(gravity));
            } else {
                rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                rb->setGravity(btVector3(0, 0, 0));
            }
            if (!d.isKinematic) rb->activate(true);
        } else if (s.kind == SlotKind::Character) {
            // Kinematic, so that dynamic bodies collide with a character but cannot push it; only
            // Move and SetTransform change its place.
            o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            o.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            // As Bullet does for static bodies: Step then skips their bounds; Place updates them.
            o.forceActivationState(ISLAND_SLEEPING);
        }
    }

    // A plain collision object or a rigid body, whichever the slot needs now.
    void BuildObject(uint32_t index) {
        // Needed whenever a body is gained or lost, since a btCollisionObject cannot turn into a
        // btRigidBody. Shape, scaled shape and body must already be in the slot. The object enters
        // the world at the end only if the slot is enabled.
        Slot& s = slots[index];
        RemoveFromWorld(s);
        // An old rigid body's motion carries over to a new one; with no old body it starts at
        // rest.
        btVector3 velocity(0, 0, 0), spin(0, 0, 0);
        if (auto* old = s.object ? btRigidBody::upcast(s.object.get()) : nullptr) {
            velocity = old->getLinearVelocity();
            spin = old->getAngularVelocity();
        }
        if (s.body) {
            // Mass zero is a placeholder that ApplyProperties replaces. There is no motion state
            // because ReadBack copies the pose after each step.
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.btShape.get());
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setLinearVelocity(velocity);
            rb->setAngularVelocity(spin);
            s.object = std::move(rb);
        } else {
            s.object = std::make_unique<btCollisionObject>();
            s.object->setCollisionShape(s.btShape.get());
        }
        // Must be set before AddToWorld: adding looks for overlaps at once and the pair filter
        // reads the slot through this index.
        s.object->setUserIndex(static_cast<int>(index));
        ApplyProperties(s);
        Place(s);
        btTransform t = s.object->getWorldTransform();
        // Place left a new kinematic body's previous pose at the origin. Without this line, one
        // built at x = 10 would seem to move 10 units in its first step, which at 0.02 s is 500
        // units per second, and would fling whatever it touches.
        if (auto* rb = btRigidBody::upcast(s.object.get())) rb->setInterpolationWorldTransform(t);
        AddToWorld(s);
    }

    // After the shape or the scale changed.
    void RebuildShape(Slot& s) {
        // A mesh's copied triangles are used again; only the Bullet shape around them is new.
        s.scaled = ScaleShape(s.shape, s.scale);
        auto shape = BuildBulletShape(s.scaled, s.mesh.get());
        const bool wasIn = s.inWorld;
        RemoveFromWorld(s);
        // The object gets the new shape before the next line frees the old one, so it does not
        // point at freed memory.
        s.object->setCollisionShape(shape.get());
        s.btShape = std::move(shape);
        if (s.body) ApplyProperties(s);  // inertia follows the shape
        Place(s);
        if (wasIn) AddToWorld(s);
    }

    // Bodies asleep on a collider that moved or went away would hang in the air.
    void WakeBodies() {
        // Visits every slot, so its cost grows with the world; it is called on changes and not on
        // each step.
        for (Slot& s : slots)
            if (s.alive && s.IsDynamic()) s.object->activate(true);
    }

    // [SECTION] Impl: triggers

    // Triggers of a layer that collides with the mover's; static colliders and triggers never report.
    struct TriggerFilter {
        const Impl* impl;
        int moverLayer;
        // The queries ask this instead of comparing groups and masks, so layers are judged by the
        // current masks.
        bool operator()(const btBroadphaseProxy* proxy) const {
            const Slot& t = impl->SlotOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return t.IsTriggerVolume() && impl->LayersCollide(moverLayer, t.layer);
        }
        ColliderId Id(const btCollisionObject* o) const {
            auto index = static_cast<uint32_t>(o->getUserIndex());
            return impl->IdOf(index);
        }
    };

    struct TriggerContacts : btCollisionWorld::ContactResultCallback {
        TriggerContacts(TriggerFilter filter, const btCollisionObject* mover, std::vector<ColliderId>& found)
            : filter(filter), mover(mover), found(found) {
            found.clear();
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override { return filter(proxy); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // A positive distance is still a gap. Exactly touching, at 0, counts as inside.
            if (cp.getDistance() > 0.0f) return 0.0f;
            // Bullet may hand over the pair in either order, so the trigger is whichever object is
            // not the mover.
            const btCollisionObject* o =
                w0->getCollisionObject() == mover ? w1->getCollisionObject() : w0->getCollisionObject();
            // Called once per contact point, so one trigger can appear in the list several times.
            found.push_back(filter.Id(o));
            return 0.0f;
        }
        TriggerFilter filter;
        const btCollisionObject* mover;
        std::vector<ColliderId>& found;
    };

    struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
        TriggerSweep(TriggerFilter filter, std::vector<std::pair<float, ColliderId>>& found)
            : filter(filter), found(found) {
            found.clear();
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override { return filter(proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            // The fraction comes first in the pair so that sorting orders hits along the segment.
            found.emplace_back(r.m_hitFraction, filter.Id(r.m_hitCollisionObject));
            // Bullet drops hits beyond the returned fraction. This one stays at its initial 1, so
            // a near trigger does not hide a farther one.
            return m_closestHitFraction;  // keep collecting
        }
        TriggerFilter filter;
        std::vector<std::pair<float, ColliderId>>& found;
    };

    // `path`: for characters, what the last Move travelled, so thin triggers are not skipped over.
    void UpdateTriggers(uint32_t index, const SlidePath* path) {
        // Collects the triggers the mover overlaps at its current pose and those it swept through,
        // then lets the tracker turn both into events. The lists are shared by the whole world, so
        // this must not be entered again while it runs.
        Slot& s = slots[index];
        TriggerFilter filter{this, s.layer};
        TriggerContacts contacts(filter, s.object.get(), triggerNow);
        world.contactTest(s.object.get(), contacts);
        std::vector<ColliderId>& touched = triggerTouched;
        touched.clear();
        if (path) {
            // Only Move passes a path, and only for characters, whose shape AddCharacter and
            // SetShape keep to a capsule; that makes the cast to a convex shape valid.
            const auto* shape = static_cast<const btConvexShape*>(s.btShape.get());
            const btQuaternion identity = btQuaternion::getIdentity();
            for (const SlideSegment& seg : *path) {
                // Each sweep clears triggerHits, so its hits are copied to `touched` before the
                // next segment. Sorting within a segment and appending segment by segment gives
                // travel order: hits at 0.7 and 0.2 go in as 0.2, 0.7, ahead of those of the next
                // segment.
                TriggerSweep sweep(filter, triggerHits);
                world.convexSweepTest(shape, btTransform(identity, ToBt(seg.from)),
                                      btTransform(identity, ToBt(seg.to)), sweep);
                std::sort(sweep.found.begin(), sweep.found.end());
                for (const auto& hit : sweep.found)
                    touched.push_back(hit.second);
            }
        }
        triggers.Update(IdOf(index), triggerNow, touched, events);
    }

    // Called after any change of role; overlaps that no longer count end with an exit.
    void DropLostRoles(uint32_t index) {
        // Reads the roles from the slot, so change the slot first. No slot is both mover and
        // trigger volume, as the two need opposite isTrigger values.
        const Slot& s = slots[index];
        if (!s.IsMover()) triggers.DropMover(IdOf(index), true, events);
        if (!s.IsTriggerVolume()) triggers.DropTrigger(IdOf(index), true, events);
    }
};

// [SECTION] World

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));  // bodies without gravity keep theirs
    impl_->WakeBodies();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // An unknown layer collides with nothing here, while SetLayerCollision maps it to layer 0 with
    // a warning.
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount) return false;
    return impl_->LayersCollide(a, b);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    a = CheckLayer(a);
    b = CheckLayer(b);
    if (impl_->LayersCollide(a, b) == collide) return;
    // Both rows are written to keep the table symmetric. Turning off layers 2 and 5 clears bit 5
    // in row 2 (0xFFFFFFDF) and bit 2 in row 5 (0xFFFFFFFB). With a equal to b the same bit is
    // written twice, which does no harm.
    auto set = [&](int row, int bit) {
        uint32_t& m = impl_->layerMasks[static_cast<size_t>(row)];
        m = collide ? (m | (1u << bit)) : (m & ~(1u << bit));
    };
    set(a, b);
    set(b, a);
    // Bullet filters a pair when it forms, so pairs that already exist would keep the old answer
    // until their objects are added again.
    for (Slot& s : impl_->slots)
        if (s.alive && (s.layer == a || s.layer == b)) impl_->Reinsert(s);
    impl_->WakeBodies();
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    // With zero substeps allowed, Bullet advances by exactly dt in one step, without saving up or
    // interpolating time. The caller is expected to pass a fixed step.
    impl_->world.stepSimulation(dt, 0, dt);
    auto& slots = impl_->slots;
    for (Slot& s : slots)
        if (s.alive && s.inWorld && s.IsDynamic()) impl_->ReadBack(s);
    // Runs after all poses are read back. It covers characters and kinematic bodies too, so a
    // trigger moved onto a character standing still is noticed. No path is given, so only overlaps
    // at the new poses count.
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].IsMover()) impl_->UpdateTriggers(i, nullptr);
}

std::vector<TriggerEvent> PhysicsWorld::TakeTriggerEvents() {
    // Leaves an empty queue, so events raised while the caller handles these are kept for the next
    // call.
    return std::exchange(impl_->events, {});
}

// [SECTION] Colliders and characters

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
    // The mesh is checked and its triangles copied before a slot is taken, so a failure returns
    // the none id and leaves the world unchanged.
    std::shared_ptr<TriangleMesh> mesh;
    std::optional<RigidbodyDesc> body = desc.rigidbody;
    if (const auto* m = std::get_if<MeshShape>(&desc.shape)) {
        if (!m->mesh) {
            Log::Error("Physics: mesh collider: no mesh");
            return {};
        }
        mesh = BuildTriangleMesh(*m->mesh);
        if (!mesh) {
            Log::Errorf("Physics: mesh collider '{}': no triangles", m->mesh->name);
            return {};
        }
        if (body) {
            Log::Warningf("Physics: mesh collider '{}': static only, rigid body ignored", m->mesh->name);
            body.reset();
        }
    }
    uint32_t index = impl_->Allocate();
    Slot& s = impl_->slots[index];
    s.kind = SlotKind::Collider;
    s.shape = desc.shape;
    if (mesh) s.meshVersion = std::get<MeshShape>(desc.shape).mesh->version;
    // Stored before the Bullet shape is built, because that shape refers to these triangles for as
    // long as it lives.
    s.mesh = std::move(mesh);
    s.position = desc.position;
    s.rotation = SafeRotation(desc.rotation);
    s.scale = desc.scale;
    s.layer = CheckLayer(desc.layer);
    s.isTrigger = desc.isTrigger;
    s.enabled = desc.enabled;
    s.friction = desc.friction;
    s.restitution = desc.restitution;
    s.userData = desc.userData;
    s.body = body;
    s.scaled = ScaleShape(s.shape, s.scale);
    s.btShape = BuildBulletShape(s.scaled, s.mesh.get());
    impl_->BuildObject(index);
    return impl_->IdOf(index);
}

ColliderId PhysicsWorld::AddCharacter(const CharacterDesc& desc) {
    uint32_t index = impl_->Allocate();
    Slot& s = impl_->slots[index];
    s.kind = SlotKind::Character;
    s.shape = desc.capsule;
    s.position = desc.position;
    s.layer = CheckLayer(desc.layer);
    s.enabled = desc.enabled;
    s.userData = desc.userData;
    s.slide.skinWidth = std::max(desc.skinWidth, 0.0f);
    // The y of a unit normal on a slope at the limit: 60 degrees gives 0.5, 0 gives 1. The clamp
    // keeps the cosine from going negative.
    s.slide.minGroundNormalY = std::cos(glm::radians(std::clamp(desc.slopeLimit, 0.0f, 90.0f)));
    // CharacterDesc gives no scale here, so the slot's default of 1 applies until SetTransform
    // changes it.
    s.scaled = ScaleShape(s.shape, s.scale);
    s.btShape = BuildBulletShape(s.scaled, nullptr);
    impl_->BuildObject(index);
    return impl_->IdOf(index);
}

void PhysicsWorld::Remove(ColliderId id) {
    Slot* s = impl_->Get(id);
    if (!s) return;
    // Done while the id is still current, since the tracker knows the overlaps by it. Events
    // already queued under this id stay queued, but UserData returns null for it from now on.
    impl_->triggers.DropMover(id, false, impl_->events);
    impl_->triggers.DropTrigger(id, false, impl_->events);
    impl_->RemoveFromWorld(*s);
    s->Release();
    // The new generation makes all handles to the old occupant stale. After 4294967295 the sum
    // wraps to 0, which means none, so it skips to 1.
    uint32_t generation = s->generation + 1;
    *s = Slot{};
    s->generation = generation == 0 ? 1 : generation;
    impl_->freeSlots.push_back(id.index);
    impl_->WakeBodies();
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return impl_->Get(id) != nullptr;
}

bool PhysicsWorld::IsCharacter(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    return s && s->kind == SlotKind::Character;
}

void PhysicsWorld::SetTransform(ColliderId id, const glm::vec3& position, const glm::quat& rotation,
                                const glm::vec3& scale) {
    Slot* s = impl_->Get(id);
    if (!s) return;
    glm::quat r = SafeRotation(rotation);
    // Writing back the pose that a step produced ends here, so it neither wakes a resting body nor
    // rebuilds anything. The comparison uses the normalised rotation because that is what the slot
    // stores.
    if (position == s->position && r == s->rotation && scale == s->scale) return;
    // The scale is built into the Bullet shape, so a new one needs a new shape; a plain move does
    // not.
    const bool rescaled = scale != s->scale;
    s->position = position;
    s->rotation = r;
    s->scale = scale;
    if (rescaled)
        impl_->RebuildShape(*s);
    else
        impl_->Place(*s);
    // For colliders without a body only: Place has already woken a dynamic one, and Bullet wakes
    // what an active kinematic body touches.
    if (!s->body) impl_->WakeBodies();
}

glm::vec3 PhysicsWorld::Position(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    return s ? s->position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::Rotation(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    return s ? s->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    Slot* s = impl_->Get(id);
    if (!s) return;
    const auto* m = std::get_if<MeshShape>(&shape);
    // Mesh shapes are equal when they share the same mesh object, so an edit inside that mesh
    // shows only in its version.
    if (shape == s->shape && (!m || (m->mesh && m->mesh->version == s->meshVersion))) return;
    if (s->kind == SlotKind::Character && !std::holds_alternative<CapsuleShape>(shape)) {
        Log::Warning("Physics: a character's shape must be a capsule");
        return;
    }
    // Built aside first: if the new mesh gives no triangles, the function returns with the old
    // shape still working.
    std::shared_ptr<TriangleMesh> mesh;
    if (m) {
        mesh = m->mesh ? BuildTriangleMesh(*m->mesh) : nullptr;
        if (!mesh) {
            Log::Errorf("Physics: mesh collider '{}': no triangles", MeshName(shape));
            return;
        }
        s->meshVersion = m->mesh->version;
    }
    uint32_t index = id.index;
    s->shape = shape;
    s->scaled = ScaleShape(s->shape, s->scale);
    // The old object refers to the old shape until it is rebuilt or given the new one.
    auto btShape = BuildBulletShape(s->scaled, mesh.get());
    impl_->RemoveFromWorld(*s);
    // The order is the reverse of who refers to whom: the object lets go of the old shape, then
    // the shape is freed, then its triangles. For a shape other than a mesh the last assignment
    // leaves null.
    s->object->setCollisionShape(btShape.get());
    s->btShape = std::move(btShape);
    s->mesh = std::move(mesh);
    if (m && s->body) {
        Log::Warningf("Physics: mesh collider '{}': static only, rigid body removed", MeshName(shape));
        s->body.reset();
        // Builds a plain static object and adds it to the world itself. The slot is then no longer
        // a mover, so its overlaps are ended.
        impl_->BuildObject(index);
        impl_->DropLostRoles(index);
    } else {
        if (s->body) impl_->ApplyProperties(*s);
        impl_->Place(*s);
        impl_->AddToWorld(*s);
    }
    impl_->WakeBodies();
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    Slot* s = impl_->Get(id);
    if (!s || s->kind == SlotKind::Character || s->isTrigger == isTrigger) return;
    s->isTrigger = isTrigger;
    // Out and back in, because Bullet's existing pairs were formed under the old role.
    impl_->RemoveFromWorld(*s);
    impl_->ApplyProperties(*s);
    impl_->AddToWorld(*s);
    impl_->DropLostRoles(id.index);
    impl_->WakeBodies();
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    return s && s->isTrigger;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    Slot* s = impl_->Get(id);
    if (!s) return;
    layer = CheckLayer(layer);
    if (s->layer == layer) return;
    s->layer = layer;
    // Trigger overlaps are not touched here; the next UpdateTriggers of each mover filters by the
    // new layer.
    impl_->Reinsert(*s);
    impl_->WakeBodies();
}

int PhysicsWorld::Layer(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    return s ? s->layer : 0;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Slot* s = impl_->Get(id);
    if (!s || s->enabled == enabled) return;
    // Set before the calls below: AddToWorld refuses a disabled slot, and DropLostRoles judges the
    // roles by this flag.
    s->enabled = enabled;
    if (enabled) {
        impl_->Place(*s);
        impl_->AddToWorld(*s);
    } else {
        impl_->RemoveFromWorld(*s);
        impl_->DropLostRoles(id.index);
        impl_->WakeBodies();
    }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    return s && s->enabled;
}

void PhysicsWorld::SetMaterial(ColliderId id, float friction, float restitution) {
    Slot* s = impl_->Get(id);
    if (!s) return;
    // Kept in the slot as well, because ApplyProperties writes the slot's values to the object
    // again at every rebuild.
    s->friction = friction;
    s->restitution = restitution;
    s->object->setFriction(friction);
    s->object->setRestitution(restitution);
}

void PhysicsWorld::SetUserData(ColliderId id, void* userData) {
    if (Slot* s = impl_->Get(id)) s->userData = userData;
}

void* PhysicsWorld::UserData(ColliderId id) const {
    // PhysicsSystem relies on the null for stale ids to drop events about destroyed colliders.
    const Slot* s = impl_->Get(id);
    return s ? s->userData : nullptr;
}

glm::vec3 PhysicsWorld::ClosestPoint(ColliderId id, const glm::vec3& point) const {
    const Slot* s = impl_->Get(id);
    if (!s) return point;
    // Tries every triangle, so the cost grows with the mesh. Vertices are stored unscaled and take
    // scale, rotation and position here.
    if (s->scaled.kind == ShapeKind::Mesh) {
        const TriangleMesh& m = *s->mesh;
        auto world = [&](int i) {
            return s->position + s->rotation * (m.vertices[static_cast<size_t>(i)] * s->scale);
        };
        glm::vec3 best = point;
        float bestDist = INFINITY;
        // Adding to i instead of subtracting from the unsigned size keeps an empty list from
        // wrapping round. Leftover indices are ignored: with 7, i takes 0 and 3 only.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            glm::vec3 c = ClosestPointOnTriangle(point, world(m.indices[i]), world(m.indices[i + 1]),
                                                 world(m.indices[i + 2]));
            float d = glm::dot(c - point, c - point);
            if (d < bestDist) {
                bestDist = d;
                best = c;
            }
        }
        return best;
    }
    const btTransform t = impl_->ObjectTransform(*s);
    const glm::vec3 origin = ToGlm(t.getOrigin());
    const glm::quat rot = ToGlm(t.getRotation());
    // Into the shape's own frame, centred on the shape; the conjugate undoes a unit rotation.
    glm::vec3 local = glm::conjugate(rot) * (point - origin);
    glm::vec3 closest = ClosestPointOnShape(s->scaled, local);
    // An unchanged point was inside. The caller's own value is returned because turning it there
    // and back would add rounding errors.
    return closest == local ? point : origin + rot * closest;
}

// [SECTION] Rigid bodies

namespace {
// Null for stale ids, static colliders, characters and kinematic bodies, which makes the force and
// velocity setters do nothing for them.
btRigidBody* DynamicBody(Slot* s) {
    return s && s->IsDynamic() ? btRigidBody::upcast(s->object.get()) : nullptr;
}
}  // namespace

bool PhysicsWorld::SetRigidbody(ColliderId id, const RigidbodyDesc& desc) {
    Slot* s = impl_->Get(id);
    // Characters and mesh colliders cannot be bodies; false tells the caller that nothing was
    // changed.
    if (!s || s->kind == SlotKind::Character || s->scaled.kind == ShapeKind::Mesh) return false;
    if (s->body && *s->body == desc) return true;
    const bool had = s->body.has_value();
    s->body = desc;
    // A first body needs a new Bullet object. Later changes, even between kinematic and dynamic,
    // adjust the existing one. No role can be lost here, since having a body only ever adds the
    // mover role.
    if (!had) {
        impl_->BuildObject(id.index);
    } else {
        impl_->RemoveFromWorld(*s);
        impl_->ApplyProperties(*s);
        impl_->AddToWorld(*s);
    }
    impl_->WakeBodies();
    return true;
}

void PhysicsWorld::RemoveRigidbody(ColliderId id) {
    Slot* s = impl_->Get(id);
    if (!s || !s->body) return;
    // BuildObject looks at this to choose a plain static object, so it is cleared first. The
    // body's velocity is lost with it.
    s->body.reset();
    impl_->BuildObject(id.index);
    impl_->DropLostRoles(id.index);
    impl_->WakeBodies();
}

const RigidbodyDesc* PhysicsWorld::Rigidbody(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    // Points into the slot: adding a collider or character, or removing this body, can invalidate
    // it.
    return s && s->body ? &*s->body : nullptr;
}

void PhysicsWorld::AddForce(ColliderId id, const glm::vec3& force, ForceMode mode) {
    Slot* s = impl_->Get(id);
    btRigidBody* rb = DynamicBody(s);
    if (!rb) return;
    // The same clamp as in ApplyProperties, so that the mass cancels out in the two modes that
    // ignore it. With mass 2, an acceleration of 3 is applied as force 6, and 6 / 2 gives 3 again.
    const float mass = std::max(s->body->mass, kMinMass);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            rb->applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            // Impulses change the velocity at once, while the forces above add up and act during
            // the next step.
            rb->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            rb->applyCentralImpulse(ToBt(force * mass));
            break;
    }
    // Bullet does not wake a body when a force is applied, and a sleeping one would not move.
    rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(ColliderId id, const glm::vec3& force, const glm::vec3& worldPoint,
                                      ForceMode mode) {
    Slot* s = impl_->Get(id);
    btRigidBody* rb = DynamicBody(s);
    if (!rb) return;
    const float mass = std::max(s->body->mass, kMinMass);
    // Bullet wants the lever arm from the centre of mass, not a world point. A point at (1,2,0) on
    // a body centred at (0,2,0) gives (1,0,0), so an upward push also spins it about z.
    const btVector3 rel = ToBt(worldPoint) - rb->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(ToBt(force), rel);
            break;
        case ForceMode::Acceleration:
            rb->applyForce(ToBt(force * mass), rel);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(ToBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(ToBt(force * mass), rel);
            break;
    }
    rb->activate(true);
}

glm::vec3 PhysicsWorld::Velocity(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    // Unlike the setters, this accepts kinematic bodies, whose velocity Bullet works out from
    // their change of pose in a step.
    const btRigidBody* rb = s ? btRigidBody::upcast(s->object.get()) : nullptr;
    return rb ? ToGlm(rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetVelocity(ColliderId id, const glm::vec3& velocity) {
    if (btRigidBody* rb = DynamicBody(impl_->Get(id))) {
        rb->setLinearVelocity(ToBt(velocity));
        rb->activate(true);
    }
}

glm::vec3 PhysicsWorld::AngularVelocity(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    const btRigidBody* rb = s ? btRigidBody::upcast(s->object.get()) : nullptr;
    return rb ? ToGlm(rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(ColliderId id, const glm::vec3& angularVelocity) {
    if (btRigidBody* rb = DynamicBody(impl_->Get(id))) {
        rb->setAngularVelocity(ToBt(angularVelocity));
        rb->activate(true);
    }
}

// [SECTION] Characters

CollisionFlags PhysicsWorld::Move(ColliderId id, const glm::vec3& displacement) {
    Slot* s = impl_->Get(id);
    // A refused move leaves the flags of the last real one in place.
    if (!s || s->kind != SlotKind::Character || !s->enabled) return CollisionFlags::None;
    const BlockFilter blocks = impl_->BlocksCharacter(s->layer);
    // The sweep works on the capsule's centre, so the offset is added here and taken off the
    // result. With an offset of 1 in y, a character at 0 sweeps from 1; ending at 1.5 puts it at
    // 0.5.
    SlideResult r = SlideMove(impl_->world, *s->object, *static_cast<const btConvexShape*>(s->btShape.get()),
                              s->position + s->scaled.offset, displacement, s->slide, blocks);
    s->position = r.center - s->scaled.offset;
    s->flags = r.flags;
    // Must come before UpdateTriggers, whose overlap test uses the object's pose. The events wait
    // in the queue until TakeTriggerEvents.
    impl_->Place(*s);
    impl_->UpdateTriggers(id.index, &r.path);
    return r.flags;
}

float PhysicsWorld::CastDistance(ColliderId id, const glm::vec3& direction, float maxDistance) const {
    Slot* s = impl_->Get(id);
    // Returning the full distance means "nothing in the way", also for ids that cannot be cast.
    if (!s || s->kind != SlotKind::Character || !s->enabled || maxDistance <= 0.0f) return maxDistance;
    // The direction should be unit length for the result to be a distance: a fraction of 0.25 over
    // a maximum of 8 returns 2. The character itself does not move.
    const float fraction = SweepFraction(
        impl_->world, *s->object, *static_cast<const btConvexShape*>(s->btShape.get()),
        s->position + s->scaled.offset, direction * maxDistance, impl_->BlocksCharacter(s->layer));
    return fraction * maxDistance;
}

CollisionFlags PhysicsWorld::LastCollisionFlags(ColliderId id) const {
    const Slot* s = impl_->Get(id);
    return s ? s->flags : CollisionFlags::None;
}

bool PhysicsWorld::IsGrounded(ColliderId id) const {
    // The answer from the last Move. It is false before the first one, and SetTransform does not
    // refresh it.
    return HasFlag(LastCollisionFlags(id), CollisionFlags::Below);
}

}  // namespace engine
