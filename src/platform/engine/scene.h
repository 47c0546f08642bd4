#pragma once
// A loaded scene: a named set of root objects.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
  public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();

    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    size_t RootCount() const { return roots_.size(); }
    GameObject* Root(size_t i) const { return roots_[i].get(); }
    std::vector<GameObject*> Roots() const;

    // Takes ownership; activates the object when the scene is loaded.
    GameObject* AddRoot(std::unique_ptr<GameObject> obj);
    // Gives up a root without destroying it (moving it to another scene).
    std::unique_ptr<GameObject> TakeRoot(GameObject* obj);
    void SetLoaded(bool loaded) { loaded_ = loaded; }

  private:
    friend class GameObject;

    std::string name_;
    int handle_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
