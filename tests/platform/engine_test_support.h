/*
 * SetUp points the global assets root at a directory of the test's own and builds the runtime on a
 * manual clock; TearDown undoes both. Tests write their files with WriteAsset, load them, and move
 * time on with Frames. A derived SetUp must call this one before WriteAsset, which needs dir_.
 */
#pragma once
// A headless runtime per test and a scratch assets folder for scene files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/assets.h"
#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldRoot_ = engine::Assets::Root();
        // Process id and test name keep tests that run side by side apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("vorplex_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        engine::Assets::SetRoot(dir_.string());
        engine::RuntimeOptions o;
        o.headless = true;
        o.clock = &clock_;
        rt_ = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        // The runtime goes first, while its assets root is still in place.
        rt_.reset();
        engine::Assets::SetRoot(oldRoot_);
        std::filesystem::remove_all(dir_);
    }
    void WriteAsset(const std::string& rel, const std::string& text) {
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        engine::Resources::ForgetMisses();  // a resource looked for before now exists
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            rt_->Step(dt);
    }

    engine::ManualClock clock_;
    std::unique_ptr<engine::Runtime> rt_;
    std::filesystem::path dir_;
    std::string oldRoot_;
};
