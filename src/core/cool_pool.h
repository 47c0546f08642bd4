#pragma once
// Application-wide pool keyed by a text tag. Every pooled object is a child of the pool's own
// object (which survives scene loads); an entry is free when it is switched off, and Spawn hands
// out the first free one.
//
//   CoolPool::Instance()->Init("coin", coinTemplate, 8);
//   GameObject* c = CoolPool::Instance()->Spawn("coin");
//   CoolPool::Instance()->Despawn("coin", c, 0.5f);
// Pooled objects are scene objects (GameObject), so Spawn returns a GameObject; callers take the
// component they need from it.
#include <map>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/game_object.h"

class CoolPool : public Singleton<CoolPool> {
  public:
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> pooledDict;

    // Fills the tag's list up to size switched-off copies; an existing list first loses its
    // destroyed entries and has all the others switched off, even ones in use.
    void Init(const std::string& tag, engine::GameObject* objectToPool, int size);
    // The first switched-off entry, switched on; when all are in use, a clone of the first entry.
    // Empty for an unknown tag, and for a tag whose list holds no live entry (nothing to clone).
    engine::GameObject* Spawn(const std::string& tag);
    // Switches the object off now, or after delay seconds of game time if it still exists then.
    // Nothing for an empty object or an unknown tag; the object is not checked against the list.
    void Despawn(const std::string& tag, engine::GameObject* objectToDespawn, float delay = 0.0f);
    // Switches every pooled object off and forgets all tags (the objects stay, unreachable).
    void Clear();

  private:
    engine::Coroutine DespawnLater(engine::Ref<engine::GameObject> obj, float delay);
};
