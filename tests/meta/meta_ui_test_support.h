#pragma once
// A UiTest with a fresh in-memory preference store and a scene file loader, for the screens.
#include <memory>
#include <string>

#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"
#include "ui/ui_test_support.h"

class MetaUiTest : public UiTest {
  protected:
    void SetUp() override {
        auto s = std::make_unique<engine::MemoryPreferenceStore>();
        store_ = s.get();
        engine::Preferences::Set(std::move(s));
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        engine::Preferences::Set(nullptr);
    }
    // Loads a scene additively and returns its first root object carrying T.
    template <class T>
    T* Load(const std::string& scene) {
        if (!engine::SceneManager::LoadSceneNow(scene, engine::LoadSceneMode::Additive)) return nullptr;
        engine::Scene* s = engine::SceneManager::GetSceneByName(scene);
        for (size_t i = 0; s && i < s->RootCount(); ++i)
            if (T* t = s->Root(i)->template GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }
    void Click(const engine::GameObject* g) {
        glm::vec2 at = PointerAt(g->GetComponent<engine::RectTransform>());
        Tap(at, at);
    }

    engine::MemoryPreferenceStore* store_ = nullptr;
};
