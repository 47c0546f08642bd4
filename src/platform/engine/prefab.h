#pragma once
// Prefabs: object trees loaded from a file once and kept dormant (in no scene, never active),
// cloned by Instantiate. Instantiate clones live objects the same way; references inside the
// clone are remapped to the clone, references outside it stay as they were.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Component;

class Prefab {
  public:
    // "Prefabs/Gate" -> assets/Prefabs/Gate.json; cached; empty with an error line on failure.
    static std::shared_ptr<Prefab> Load(const std::string& assetPath);
    static constexpr size_t kMaxIncludeDepth = 16;
    // Resources-style loading: "LoadingPanel" -> assets/Resources/LoadingPanel.json.
    static std::shared_ptr<Prefab> LoadResource(const std::string& resourcesPath);
    static void ClearCache();
    // Drops one prefab from the cache (holders keep theirs): for big ones used once in a while,
    // such as level templates, which would otherwise all stay in memory for the run.
    static void Forget(const std::string& assetPath);

    GameObject* Root() const { return root_.get(); }
    const std::string& AssetPath() const { return path_; }
    std::unique_ptr<GameObject> CloneDormant() const;

    ~Prefab();

  private:
    std::unique_ptr<GameObject> root_;
    std::string path_;
};

// Copies a tree (components and fields; the copy is dormant until placed).
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

// Into parent (or the active scene's root), keeping the original's local placement.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

}  // namespace engine
