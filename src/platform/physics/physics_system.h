#pragma once
// The runtime's one physics world as a frame system. Each fixed step: push what scene objects
// changed into the world, step it, write dynamic bodies back to their transforms, then tell both
// sides of every trigger enter and exit.
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/physics/physics_world.h"

namespace engine {

class Collider;

class PhysicsSystem : public FrameSystem {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // Created and added to the runtime on first use; it goes with the runtime.
    // Best called once at start-up: a first call from inside another system's frame callback
    // would add to the runtime's system list while it is being walked.
    static PhysicsSystem& Get();
    // Null before the first Get (and while no runtime lives); never creates.
    static PhysicsSystem* Current();

    PhysicsWorld& World() { return world_; }

    void FixedStep(float dt) override;

    // Pushes every enabled collider's fields and transform into the world now (otherwise the
    // next fixed step does it).
    void SyncColliders();
    // Sends the world's queued trigger events to the enabled behaviours of both objects.
    // Re-entrant calls (a handler moving a character) return at once; the outer call goes on
    // until no events are left.
    void DispatchTriggerEvents();

    // Colliders in the world and enabled; they call these from OnEnable and OnDisable.
    void Register(Collider* c);
    void Unregister(Collider* c);

  private:
    PhysicsWorld world_;
    std::vector<Collider*> colliders_;
    bool dispatching_ = false;
};

}  // namespace engine
