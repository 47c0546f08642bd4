#pragma once
// Named scene assets, loaded single or additive, always completing in a later frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
  public:
    // Loaded scenes in load order; the survivors' scene is not among them.
    static int SceneCount();
    static Scene* GetSceneAt(int i);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* ActiveScene();
    static Scene* PersistentScene();  // objects marked to survive scene loads

    // Start loading the asset "Scenes/<name>.json"; the scene is in place a frame or more later.
    static void LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    static void UnloadSceneAsync(const std::string& name);
    // Immediate, for tools and tests that build a scene by hand; between frames only.
    static Scene* CreateScene(const std::string& name);
    static bool LoadSceneNow(const std::string& name, LoadSceneMode mode);
    static bool HasPendingOperations();

    // Run the operations requested before this frame (the frame loop calls this).
    static void ProcessOperations(long frame);
    static void UnloadAll();

  private:
    friend class Runtime;
};

}  // namespace engine
