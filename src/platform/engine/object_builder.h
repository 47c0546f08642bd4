#pragma once
// Builds object trees from scene and prefab files (format: docs/scene-format.md).
// All or nothing: a file with any error yields nothing, with one error line per problem
// naming the file, the object path and the field.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;

class ObjectBuilder {
  public:
    explicit ObjectBuilder(std::string fileName) : file_(std::move(fileName)) {}

    // A scene file: {"objects": [...]} -> dormant roots (not yet in any scene).
    bool BuildScene(const nlohmann::json& doc, std::vector<std::unique_ptr<GameObject>>& roots);
    // A prefab file: one object at the top level.
    std::unique_ptr<GameObject> BuildPrefab(const nlohmann::json& doc);

    const std::vector<std::string>& Errors() const { return errors_; }

    // Applies {"field": value} to a component's fields (loading and prefab overrides).
    // Reference fields resolve against 'owner' once the whole tree is built (Resolve()).
    void ApplyFields(Component& c, const nlohmann::json& fields, const std::string& where);
    bool Resolve();

  private:
    bool BuildGuarded(const char* what, const std::function<void()>& build);
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& j, const std::string& parentPath,
                                            int depth);
    bool ApplyObjectHeader(GameObject& g, const nlohmann::json& j, const std::string& where, bool isInclude);
    void AddComponents(GameObject& g, const nlohmann::json& list, const std::string& where);
    void AddChildren(GameObject& g, const nlohmann::json& list, const std::string& where, int depth);
    void ApplyOverride(GameObject& target, const nlohmann::json& entry, const std::string& where, int depth);
    void Error(const std::string& where, const std::string& what);

    friend class SceneFieldReader;
    struct PendingRef;
    std::string file_;
    std::vector<std::string> errors_;
    std::vector<std::shared_ptr<PendingRef>> pending_;
    std::set<const void*> refLists_;  // each list is set once: its pending entries index into it
    size_t objects_ = 0;
};

// Reads a whole file through the asset boundary (asset_json.h); errors name the file.
bool ParseJsonFile(const std::string& assetRelativePath, nlohmann::json& out);

// A readable dump of a live tree (name, transform, components with their fields).
nlohmann::json DumpObject(const GameObject& g);
nlohmann::json DumpFields(Component& c);

}  // namespace engine
