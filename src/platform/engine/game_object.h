#pragma once
// A scene object: name, tag, layer, active flag, a transform, ordered components and children.
// Objects own their children; a scene owns its root objects.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace engine {

class Scene;
class Prefab;

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // A new root object in the active scene (or under parent), active, with no components.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int Layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool ActiveSelf() const { return activeSelf_; }
    // False from the moment the object (or an ancestor) is destroyed.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* GetScene() const;
    bool IsDestroyed() const override;

    GameObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t i) const { return children_[i].get(); }
    // Moves the object (and its subtree) under parent, or to the root of its scene.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // Takes ownership of a detached object (a fresh clone) as the last child.
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    // Child by name path ("Panel/Button"), "." self, ".." parent.
    GameObject* Find(std::string_view path);
    // "Root/Child/Grand" from the scene root, for messages.
    std::string Path() const;

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AddComponentInstance(std::move(c));
        return raw;
    }
    void AddComponentInstance(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // The first component marked as kind T (see Component::IsKind): GetComponent for the
    // per-frame walks, without dynamic_cast or a list.
    template <class T>
    T* GetKind() const {
        for (const auto& c : components_)
            if (c->IsKind<T>() && !c->destroyed_) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T, class F>
    void ForEachKind(F&& f) const {
        for (size_t i = 0; i < components_.size(); ++i)
            if (Component* c = components_[i].get(); c->IsKind<T>() && !c->destroyed_) f(static_cast<T*>(c));
    }
    // Depth-first, self first; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !IsDormant()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (includeInactive || ch->activeSelf_)
                if (T* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Template trees (prefabs) belong to no scene and are never active.
    bool IsDormant() const;
    Prefab* PrefabAsset() const { return prefab_; }

  private:
    friend class Runtime;
    friend class Scene;
    friend class SceneManager;
    friend class Prefab;
    friend class ObjectBuilder;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (const auto& ch : children_)
            ch->template CollectInChildren<T>(out, includeInactive);
    }
    void RefreshActive();  // recompute activeInHierarchy_ for the subtree and notify
    bool MarkActive();     // the new state through the subtree; false when nothing changed
    void Announce();       // the handlers of the objects MarkActive changed
    std::unique_ptr<GameObject> DetachFromParent();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool announcePending_ = false;
    bool destroyQueued_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;    // set on roots only; children ask their root
    Prefab* prefab_ = nullptr;  // set on a prefab template's root
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
const RefType& RefTypeOf() {
    static const RefType type = [] {
        RefType t;
        t.name = typeid(T).name();
        if constexpr (std::is_same_v<T, GameObject>) {
            t.fromGameObject = [](GameObject* g) -> Object* { return g; };
            t.matches = [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; };
        } else {
            t.fromGameObject = [](GameObject* g) -> Object* { return g ? g->GetComponent<T>() : nullptr; };
            t.matches = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
        }
        return t;
    }();
    return type;
}

// Deferred to the end of the frame; children and components go with their object.
void Destroy(Object* object);
void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
