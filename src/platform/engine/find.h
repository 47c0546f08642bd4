#pragma once
// Finding components across every loaded scene and the survivors' scene.
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"

namespace engine {

template <class F>
void ForEachRoot(F&& f) {
    for (int i = 0; i < SceneManager::SceneCount(); ++i)
        for (GameObject* r : SceneManager::GetSceneAt(i)->Roots())
            f(r);
    for (GameObject* r : SceneManager::PersistentScene()->Roots())
        f(r);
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
