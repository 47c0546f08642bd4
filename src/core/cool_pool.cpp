/*
 * Reuses scene objects by switching them off and on instead of destroying them. Init prepares a
 * tag's list, Spawn searches it and grows it by cloning, and Despawn only switches an object off,
 * which is what lets a later Spawn find it again. No separate in-use flag is kept, and a tag
 * without a list gets nothing from Spawn or Despawn.
 */
#include "core/cool_pool.h"

#include <algorithm>

#include "platform/engine/prefab.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(CoolPool, "CoolPool");

void CoolPool::Init(const std::string& tag, engine::GameObject* objectToPool, int size) {
    // Creates the list on first use, so the tag is known from here on even if Init then stops for
    // want of an object.
    auto& list = pooledDict[tag];
    std::erase_if(list, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    for (auto& entry : list)
        entry->SetActive(false);
    // The object is needed only when copies are missing: with 3 live entries and size 3, an empty
    // one is accepted.
    if (static_cast<int>(list.size()) < size && !objectToPool) {
        engine::Log::Errorf("CoolPool: Init(\"{}\"): no object to pool", tag);
        return;
    }
    while (static_cast<int>(list.size()) < size) {
        engine::GameObject* copy = engine::Instantiate(objectToPool, gameObject());
        copy->SetActive(false);
        list.emplace_back(copy);
    }
}

engine::GameObject* CoolPool::Spawn(const std::string& tag) {
    auto it = pooledDict.find(tag);
    if (it == pooledDict.end()) return nullptr;
    auto& list = it->second;
    engine::GameObject* first = nullptr;
    for (auto& entry : list) {
        engine::GameObject* obj = entry.Get();
        if (!obj) continue;
        if (!first) first = obj;
        if (!obj->ActiveInHierarchy()) {
            obj->SetActive(true);
            return obj;
        }
    }
    if (!first) return nullptr;
    // Init's object is not kept, so the first live entry is the pattern; the clone joins the list
    // and is reused later.
    engine::GameObject* copy = engine::Instantiate(first, gameObject());
    copy->SetActive(true);
    list.emplace_back(copy);
    return copy;
}

void CoolPool::Despawn(const std::string& tag, engine::GameObject* objectToDespawn, float delay) {
    if (!objectToDespawn || !pooledDict.contains(tag)) return;
    if (delay > 0.0f)
        StartCoroutine(DespawnLater(objectToDespawn, delay));
    else
        objectToDespawn->SetActive(false);
}

// The reference is taken by value, so the coroutine keeps its own across the wait.
engine::Coroutine CoolPool::DespawnLater(engine::Ref<engine::GameObject> obj, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (obj) obj->SetActive(false);
}

void CoolPool::Clear() {
    for (auto& [tag, list] : pooledDict)
        for (auto& entry : list)
            if (entry) entry->SetActive(false);
    pooledDict.clear();
}
