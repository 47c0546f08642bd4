/*
 * Builds and changes the object tree. A parent owns its children and components, a scene owns its
 * roots, and raw pointers lead back up. Whether an object is active is worked out down the tree
 * and cached, and handlers are told in a second pass; creation under a parent, SetActive and
 * reparenting go through RefreshActive for this. Destroy only queues with the Runtime, and
 * IsDestroyed already answers for everything below a queued object.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/log/log.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Children first, then components, so nothing outlives what it sits on.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        // Takes on the parent's state. There are no components yet, so no handler runs here.
        raw->RefreshActive();
    } else {
        SceneManager::ActiveScene()->AddRoot(std::move(obj));
    }
    return raw;
}

Scene* GameObject::GetScene() const {
    const GameObject* g = this;
    // Only a root carries scene_, so the answer is found by climbing; null means no scene owns the
    // tree.
    while (g->parent_)
        g = g->parent_;
    return g->scene_;
}

bool GameObject::IsDestroyed() const {
    // A child of a queued object counts as destroyed although its own flag is clear.
    for (const GameObject* g = this; g; g = g->parent_)
        if (g->destroyQueued_) return true;
    return false;
}

bool GameObject::IsDormant() const {
    return GetScene() == nullptr;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

// Two passes: the whole subtree reads its new state before any handler runs, so a creation handler
// sees its children as active (a loader finds the body below it) wherever the switch came from.
void GameObject::RefreshActive() {
    // Still pending: moved or switched while its old parent was announcing; it announces now.
    if (MarkActive() || announcePending_) Announce();
}

bool GameObject::MarkActive() {
    // Roots added to a scene that is unloading stay inactive: they go with it, unannounced.
    bool now = activeSelf_ && !destroyQueued_ &&
               (parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr && scene_->IsLoaded());
    // An unchanged state ends the walk, since children depend on this object only through the
    // cached value.
    if (now == activeInHierarchy_) return false;
    activeInHierarchy_ = now;
    announcePending_ = true;
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->MarkActive();
    return true;
}

void GameObject::Announce() {
    if (!announcePending_) return;
    // Cleared before any handler runs, so a handler that flips this object sets a fresh mark and
    // the nested call announces it.
    announcePending_ = false;
    Runtime* rt = Runtime::Exists() ? &Runtime::Get() : nullptr;
    if (activeInHierarchy_) {
        // Index walk: a creation handler may add components.
        for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component* c = components_[i].get();
            if (c->destroyQueued_ || c->destroyed_) continue;
            if (!c->created_) {
                // Set before the call, so a nested announcement from inside OnCreate does not
                // create the component twice.
                c->created_ = true;
                c->OnCreate();
            }
            // OnCreate may have switched the object off, and then nothing more may be enabled. The
            // live_ test below covers a handler that already enabled the behaviour.
            if (!activeInHierarchy_) break;
            if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && !b->live_ && rt) rt->Activate(b);
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && b->live_ && rt) {
                rt->Deactivate(b);
                rt->StopRoutines(b);
            }
    }
    // A handler that flipped an object announced it itself (its pending mark is gone then).
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Announce();
}

void GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // On an inactive object created_ stays false, and Announce creates the component later.
    if (activeInHierarchy_) {  // never on a destroyed object: it reads inactive
        raw->created_ = true;
        raw->OnCreate();
        if (auto* b = dynamic_cast<Behaviour*>(raw); b && b->enabled_ && activeInHierarchy_ && !b->live_)
            Runtime::Get().Activate(b);
    }
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    // A child finds its scene through its root, so it must not keep one of its own.
    raw->scene_ = nullptr;
    children_.push_back(std::move(child));
    raw->RefreshActive();
    return raw;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    if (parent_) {
        auto& v = parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [this](const auto& p) { return p.get() == this; });
        // Ownership moves out before the erase; erasing first would delete this object while it is
        // running.
        std::unique_ptr<GameObject> self = std::move(*it);
        v.erase(it);
        parent_ = nullptr;
        return self;
    }
    if (scene_) {
        auto self = scene_->TakeRoot(this);
        scene_ = nullptr;
        return self;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (IsDestroyed()) {
        Log::Warningf("GameObject: '{}' is destroyed and stays where it is", name_);
        return;
    }
    // The climb starts at the new parent itself, so parenting an object to itself is refused too.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::Errorf("GameObject: cannot parent '{}' under its own descendant", name_);
            return;
        }
    // World values and scene come from the parent chain, so they are read before detaching.
    glm::vec3 pos = transform_.Position();
    glm::quat rot = transform_.Rotation();
    glm::vec3 scale = transform_.LossyScale();
    Scene* scene = GetScene();
    std::unique_ptr<GameObject> self = DetachFromParent();
    if (!self) return;  // a prefab template's root is owned by its prefab
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else if (scene) {
        // A child released to no parent becomes a root of the scene it was already in.
        scene->roots_.push_back(std::move(self));
        scene_ = scene;
    } else {
        SceneManager::ActiveScene()->roots_.push_back(std::move(self));
        scene_ = SceneManager::ActiveScene();
    }
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        glm::vec3 ps = parent ? parent->transform_.LossyScale() : glm::vec3(1.0f);
        // World scale 3 under a parent scale of 2 gives local 1.5 on that axis. A zero parent
        // scale cannot be divided by, so the world value is used.
        for (int i = 0; i < 3; ++i)
            transform_.localScale[i] = ps[i] != 0.0f ? scale[i] / ps[i] : scale[i];
    }
    // Comes last, so handlers see the final place and pose.
    RefreshActive();
}

GameObject* GameObject::Find(std::string_view path) {
    GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b" finds the same as "a/b", and an empty path gives
        // this object.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above a root leaves cur null, which ends the loop and returns null.
            cur = cur->parent_;
            continue;
        }
        GameObject* next = nullptr;
        // The first child with the name wins, and the search does not go back to try a namesake if
        // later parts fail.
        for (const auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return cur;
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Destroy(Object* object) {
    // A null pointer matches neither cast, so nothing is queued.
    if (auto* g = dynamic_cast<GameObject*>(object))
        Destroy(g);
    else if (auto* c = dynamic_cast<Component*>(object))
        Destroy(c);
}
void Destroy(GameObject* object) {
    if (object) Runtime::Get().QueueDestroy(object);
}
void Destroy(Component* component) {
    if (component) Runtime::Get().QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Scenes own only roots, so the whole tree around the object moves with it.
    GameObject* root = object;
    while (root->Parent())
        root = root->Parent();
    Scene* persistent = SceneManager::PersistentScene();
    // A dormant tree has no scene, so it must be ruled out before GetScene() is dereferenced
    // below.
    if (root->GetScene() == persistent || root->IsDormant() || root->IsDestroyed()) return;
    auto owned = root->GetScene()->TakeRoot(root);
    if (owned) persistent->AddRoot(std::move(owned));
}

}  // namespace engine
