#pragma once
// A static pool per template object: retired objects are switched off and parked on a stack,
// spawning takes the top one back (or clones the template when the stack is empty).
//
//   GameObject* b = SimplePool::Spawn(bulletTemplate, pos, rot);
//   SimplePool::Despawn(b);
// Pools live for the whole run (reset with the runtime); pooled objects are ordinary scene
// objects and die with their scene, after which Spawn skips them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

class SimplePool {
  public:
    static constexpr int DEFAULT_POOL_SIZE = 3;

    class Pool {
      public:
        Pool(engine::GameObject* prefab, int initialQty);

        engine::GameObject* Spawn(const glm::vec3& pos, const glm::quat& rot);
        // Parks the object; nothing checks whether it is parked already.
        void Despawn(engine::GameObject* obj);

        int nextId = 1;  // numbers the clones: "Bullet (1)", "Bullet (2)", ...
        std::vector<engine::Ref<engine::GameObject>> inactive;  // a stack: back() is the top

      private:
        engine::Ref<engine::GameObject> prefab_;
    };

    // On every object a pool creates.
    class PoolMember : public engine::Behaviour {
      public:
        Pool* myPool = nullptr;  // not a scene setting: a copy made by Instantiate has none
    };

    // Makes sure the template has a pool; qty only sizes the new pool's stack.
    static void Init(engine::GameObject* prefab, int qty = DEFAULT_POOL_SIZE);
    // Creates qty objects and parks them, the last one created on top.
    static void Preload(engine::GameObject* prefab, int qty = 1);
    // Null (with an error) when there is no template, or it has been destroyed.
    static engine::GameObject* Spawn(engine::GameObject* prefab, const glm::vec3& pos, const glm::quat& rot);
    // An object no pool made is destroyed instead, with a log line.
    static void Despawn(engine::GameObject* obj);
};
