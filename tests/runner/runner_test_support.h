#pragma once
// A headless runtime with the build's assets, a quiet audio device that records one-shots,
// pointer input through the scripted-input path, physics, a flat floor and a main camera.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_device.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/runtime.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldRoot_ = engine::Assets::Root();
        engine::Assets::SetRoot(std::string(VORPLEX_BINARY_DIR) + "/assets");
        engine::Preferences::Set(std::make_unique<engine::MemoryPreferenceStore>());
        auto d = std::make_unique<engine::NullAudioDevice>();
        audio = d.get();
        engine::Audio::Set(std::move(d));
        engine::Screen::Set(540, 960, 160.0f);
        engine::RuntimeOptions o;
        o.headless = true;
        o.clock = &clock_;
        rt_ = std::make_unique<engine::Runtime>(o);
        script_ = std::make_shared<engine::ScriptedInput>();
        rt_->AddSystem(script_);  // before the latch, so an event counts in the frame it is due
        rt_->AddSystem(std::make_shared<engine::InputSystem>());
        engine::PhysicsSystem::Get();
    }
    void TearDown() override {
        rt_.reset();
        engine::Audio::Set(nullptr);
        engine::Preferences::Set(nullptr);
        engine::Assets::SetRoot(oldRoot_);
    }

    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            rt_->Step(dt);
            ++frame_;
        }
    }
    // Input for the next frame.
    void Press(glm::vec2 px) { script_->Press(frame_ + 1, px); }
    void MoveTo(glm::vec2 px) { script_->Move(frame_ + 1, px); }
    void Release(glm::vec2 px) { script_->Release(frame_ + 1, px); }
    void Key(engine::Key k) {
        script_->At(frame_ + 1, {engine::InputEvent::KeyDown, {}, k});
        script_->At(frame_ + 2, {engine::InputEvent::KeyUp, {}, k});
    }

    engine::GameObject* Floor() {
        auto* g = engine::GameObject::Create("Floor");
        g->SetActive(false);  // enters the world with its size
        g->transform()->SetPosition({0, -0.5f, 100});
        g->AddComponent<engine::BoxCollider>()->size = {100, 1, 400};
        g->SetActive(true);
        return g;
    }
    // Looking down the road from behind and above, as the demo's view does.
    engine::Camera* MainCamera() {
        auto* g = engine::GameObject::Create("Main Camera");
        g->SetTag("MainCamera");
        g->transform()->SetPosition({0, 6, -4});
        g->transform()->SetRotation(engine::EulerDegrees({26, 0, 0}));
        return g->AddComponent<engine::Camera>();
    }
    // Pixels that move the pointer's world point by dx units at depth, sideways.
    static float PixelsPerUnit(const engine::Camera& cam, float depth) {
        const glm::vec3 a = cam.ScreenToWorldPoint({270, 480, depth});
        const glm::vec3 b = cam.ScreenToWorldPoint({370, 480, depth});
        return 100.0f / (b.x - a.x);
    }

    engine::NullAudioDevice* audio = nullptr;
    engine::ManualClock clock_;
    std::unique_ptr<engine::Runtime> rt_;
    std::shared_ptr<engine::ScriptedInput> script_;
    long frame_ = 0;
    std::string oldRoot_;
};
