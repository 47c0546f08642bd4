#include "platform/engine/scene_manager.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/engine/game_object.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/runtime_state.h"
#include "platform/log/log.h"

namespace engine {

namespace {
Runtime::SceneState& S() {
    return Runtime::Get().Scenes();
}

void UnloadScene(Scene* scene) {
    Runtime& rt = Runtime::Get();
    scene->SetLoaded(false);
    while (scene->RootCount() > 0)
        rt.DestroyNow(scene->Root(scene->RootCount() - 1));
    auto& v = S().loaded;
    v.erase(std::remove_if(v.begin(), v.end(), [scene](const auto& p) { return p.get() == scene; }), v.end());
    if (S().active == scene) S().active = v.empty() ? nullptr : v.front().get();
}

// Parses and builds everything first, so a broken file changes nothing that is loaded.
bool LoadScene(const std::string& name, LoadSceneMode mode) {
    nlohmann::json doc;
    std::string file = "Scenes/" + name + ".json";
    if (!ParseJsonFile(file, doc)) {
        Log::Errorf("Scene: '{}' was not loaded", name);
        return false;
    }
    std::vector<std::unique_ptr<GameObject>> roots;
    ObjectBuilder builder(file);
    if (!builder.BuildScene(doc, roots)) {
        Log::Errorf("Scene: '{}' was not loaded", name);
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        while (!S().loaded.empty())
            UnloadScene(S().loaded.back().get());
    }
    Scene* scene = SceneManager::CreateScene(name);
    if (mode == LoadSceneMode::Single) S().active = scene;
    for (auto& r : roots)
        scene->AddRoot(std::move(r));
    Runtime::Get().NotifySceneLoaded(*scene);
#if defined(__GLIBC__)
    // The scenes just dropped (a whole level) freed megabytes all over the heap. glibc gives back
    // only the heap's top by itself, so without this a run keeps the pages of every level's
    // high-water mark resident.
    if (mode == LoadSceneMode::Single) malloc_trim(0);
#endif
    return true;
}
}  // namespace

int SceneManager::SceneCount() {
    return static_cast<int>(S().loaded.size());
}
Scene* SceneManager::GetSceneAt(int i) {
    return i >= 0 && i < SceneCount() ? S().loaded[static_cast<size_t>(i)].get() : nullptr;
}
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : S().loaded)
        if (s->Name() == name) return s.get();
    return nullptr;
}
Scene* SceneManager::ActiveScene() {
    if (!S().active) S().active = CreateScene("Untitled");
    return S().active;
}
Scene* SceneManager::PersistentScene() {
    return S().persistent.get();
}

Scene* SceneManager::CreateScene(const std::string& name) {
    S().loaded.push_back(std::make_unique<Scene>(name, S().nextHandle++));
    Scene* s = S().loaded.back().get();
    if (!S().active) S().active = s;
    return s;
}

void SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    S().ops.push_back({Runtime::SceneState::Op::Load, name, mode, Time::FrameCount()});
}
void SceneManager::UnloadSceneAsync(const std::string& name) {
    S().ops.push_back({Runtime::SceneState::Op::Unload, name, LoadSceneMode::Additive, Time::FrameCount()});
}
bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    // A load frees what the frame (or the destroy pass) may still be walking.
    if (Runtime::Get().Busy()) {
        Log::Errorf("Scene: '{}' cannot load at once inside a frame; use LoadSceneAsync", name);
        return false;
    }
    return LoadScene(name, mode);
}
bool SceneManager::HasPendingOperations() {
    return !S().ops.empty();
}

void SceneManager::ProcessOperations(long frame) {
    // Operations requested in this frame wait for the next one: never complete inside the call.
    std::vector<Runtime::SceneState::Op> due, later;
    for (auto& op : S().ops)
        (op.requestFrame < frame ? due : later).push_back(op);
    S().ops = std::move(later);
    for (auto& op : due) {
        if (op.kind == Runtime::SceneState::Op::Load) {
            LoadScene(op.name, op.mode);
        } else if (Scene* s = GetSceneByName(op.name)) {
            UnloadScene(s);
        }
    }
}

void SceneManager::UnloadAll() {
    while (!S().loaded.empty())
        UnloadScene(S().loaded.back().get());
    S().ops.clear();
}

}  // namespace engine
