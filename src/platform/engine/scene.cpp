/*
 * Keeps a scene's root objects as owning pointers, which AddRoot takes over and TakeRoot hands
 * back with the object still alive.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace engine {

// Defined here because freeing the roots needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> obj) {
    GameObject* raw = obj.get();
    raw->parent_ = nullptr;
    raw->scene_ = this;
    roots_.push_back(std::move(obj));
    // Comes last, once the parent and scene it may depend on are set.
    raw->RefreshActive();
    return raw;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [obj](const auto& p) { return p.get() == obj; });
    // An object that is not a root here gives null and changes nothing.
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

}  // namespace engine
