/*
 * Recycles clones of a template. The static functions find a pool by the template's instance id,
 * and each clone carries a PoolMember pointing back to its pool, so Despawn needs no template.
 * Spawning pops the parked stack until it meets a live object and clones when there is none;
 * despawning switches the object off and pushes it. The map owns the pools and is emptied when the
 * runtime resets.
 */
#include "core/simple_pool.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/prefab.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

namespace {
// By the template's instance id: a destroyed template's address may be reused.
std::map<uint64_t, std::unique_ptr<SimplePool::Pool>>& Pools() {
    static std::map<uint64_t, std::unique_ptr<SimplePool::Pool>> pools;
    return pools;
}
const bool kPoolMemberRegistered [[maybe_unused]] =
    engine::RegisterComponent<SimplePool::PoolMember>("PoolMember");
const bool kResetRegistered [[maybe_unused]] = (engine::Runtime::OnReset([] { Pools().clear(); }), true);
}  // namespace

// [SECTION] Pool
SimplePool::Pool::Pool(engine::GameObject* prefab, int initialQty) : prefab_(prefab) {
    // A negative quantity cast to size_t would become a huge number and make reserve throw, so it
    // counts as 0.
    inactive.reserve(static_cast<size_t>(initialQty > 0 ? initialQty : 0));
}

engine::GameObject* SimplePool::Pool::Spawn(const glm::vec3& pos, const glm::quat& rot) {
    engine::GameObject* obj = nullptr;
    // Parked objects may have died with their scene; skip those.
    while (!obj && !inactive.empty()) {
        // Read before the pop, which destroys the entry. A dead object reads as null and is
        // dropped for good.
        obj = inactive.back().Get();
        inactive.pop_back();
    }
    if (!obj) {
        if (!prefab_) {
            engine::Log::Error("SimplePool: the pool's template has been destroyed; nothing to clone");
            return nullptr;
        }
        obj = engine::Instantiate(prefab_.Get(), pos, rot);
        obj->SetName(prefab_->Name() + " (" + std::to_string(nextId++) + ")");
        // This is the clone's way back: without it Despawn would destroy the object instead of
        // parking it.
        obj->AddComponent<PoolMember>()->myPool = this;
    }
    // A recycled object still has the place of its last use. It is moved before it is switched on,
    // so code that runs on activation sees the new one.
    obj->transform()->SetPosition(pos);
    obj->transform()->SetRotation(rot);
    obj->SetActive(true);
    return obj;
}

void SimplePool::Pool::Despawn(engine::GameObject* obj) {
    obj->SetActive(false);
    inactive.emplace_back(obj);
}

// [SECTION] SimplePool
void SimplePool::Init(engine::GameObject* prefab, int qty) {
    if (!prefab) return;
    auto& pool = Pools()[prefab->InstanceId()];
    // An existing pool is kept whatever qty says; replacing it would leave the myPool pointers of
    // its clones dangling.
    if (!pool) pool = std::make_unique<Pool>(prefab, qty);
}

void SimplePool::Preload(engine::GameObject* prefab, int qty) {
    Init(prefab, qty);
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < qty; ++i)
        made.push_back(Spawn(prefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)));
    // Parked in a second pass: parking each one at once would let the next Spawn take it straight
    // back, and a qty of 3 would make a single object.
    for (engine::GameObject* obj : made)
        Despawn(obj);
}

engine::GameObject* SimplePool::Spawn(engine::GameObject* prefab, const glm::vec3& pos,
                                      const glm::quat& rot) {
    if (!prefab) {
        engine::Log::Error("SimplePool: Spawn without a template");
        return nullptr;
    }
    Init(prefab, DEFAULT_POOL_SIZE);
    return Pools()[prefab->InstanceId()]->Spawn(pos, rot);
}

void SimplePool::Despawn(engine::GameObject* obj) {
    if (!obj) return;
    PoolMember* member = obj->GetComponent<PoolMember>();
    if (!member || !member->myPool) {
        engine::Log::Info("Object '" + obj->Name() + "' wasn't spawned from a pool. Destroying it instead.");
        engine::Destroy(obj);
        return;
    }
    member->myPool->Despawn(obj);
}
