#pragma once
// EngineTest with a fresh in-memory preference store per test.
#include <memory>

#include "platform/engine_test_support.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"

class CoreTest : public EngineTest {
  protected:
    void SetUp() override {
        UseStore(std::make_unique<engine::MemoryPreferenceStore>());
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Preferences::Set(nullptr);
    }
    // Installs a store (e.g. one holding a previous session's save) and returns it.
    engine::MemoryPreferenceStore& UseStore(std::unique_ptr<engine::MemoryPreferenceStore> s) {
        store_ = s.get();
        engine::Preferences::Set(std::move(s));
        return *store_;
    }

    engine::MemoryPreferenceStore* store_ = nullptr;
};
