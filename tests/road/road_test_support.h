#pragma once
// Scene fixtures for the road components: JSON scene text in, live objects out.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine_test_support.h"

inline ::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same turn: the turned forward and up axes agree (q and -q are the same rotation).
inline ::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    auto r = Near(a * engine::kForward, b * engine::kForward, eps);
    if (!r) return r << " (forward)";
    r = Near(a * engine::kUp, b * engine::kUp, eps);
    if (!r) return r << " (up)";
    return ::testing::AssertionSuccess();
}

class RoadSceneTest : public EngineTest {
  protected:
    // Loads {"objects": [...]} as the only scene; false (with the loader's messages) when refused.
    bool LoadScene(const std::string& text) {
        WriteAsset("Scenes/Fixture.json", text);
        return engine::SceneManager::LoadSceneNow("Fixture", engine::LoadSceneMode::Single);
    }
    // "Root/Child/Grand" in the active scene.
    engine::GameObject* Find(std::string_view path) {
        const size_t slash = path.find('/');
        const std::string_view root = path.substr(0, slash);
        for (engine::GameObject* g : engine::SceneManager::ActiveScene()->Roots())
            if (g->Name() == root)
                return slash == std::string_view::npos ? g : g->Find(path.substr(slash + 1));
        return nullptr;
    }
    template <class T>
    T* Get(std::string_view path) {
        engine::GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
};
