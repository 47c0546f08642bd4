#pragma once
// Finding components across every loaded scene and the survivors' scene.
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"

namespace engine {

// f must not add or remove roots (destroys are deferred; nothing else does so mid-walk).
template <class F>
void ForEachRoot(F&& f) {
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        const Scene* s = SceneManager::GetSceneAt(i);
        for (size_t r = 0; r < s->RootCount(); ++r)
            f(s->Root(r));
    }
    const Scene* p = SceneManager::PersistentScene();
    for (size_t r = 0; r < p->RootCount(); ++r)
        f(p->Root(r));
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachRoot([&](GameObject* r) {
        if (!found) found = r->GetComponentInChildren<T>(includeInactive);
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachRoot([&](GameObject* r) {
        auto v = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), v.begin(), v.end());
    });
    return out;
}

}  // namespace engine
