#pragma once
// Track objects met through the real physics world: a scene made of the game's own prefabs, a
// runner capsule (tagged or not, with or without a body below it) walked along +z, and the
// sound effects it set off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine_test_support.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"
#include "runner/player.h"

class TrackTest : public EngineTest {
  protected:
    void SetUp() override {
        engine::Preferences::Set(std::make_unique<engine::MemoryPreferenceStore>());
        EngineTest::SetUp();
        // The build's prefabs, constants, sounds and font next to the fixture scenes.
        const std::filesystem::path built = std::filesystem::path(VORPLEX_BINARY_DIR) / "assets";
        for (const char* dir : {"Prefabs", "Resources", "Fonts"})
            std::filesystem::create_directory_symlink(built / dir, dir_ / dir);
        auto device = std::make_unique<engine::NullAudioDevice>();
        device_ = device.get();
        engine::Audio::Set(std::move(device));
        engine::PhysicsSystem::Get();
    }
    void TearDown() override {
        engine::Audio::Set(nullptr);
        EngineTest::TearDown();
        engine::Preferences::Set(nullptr);
    }

    // A scene of these objects (JSON texts) plus the runner "Runner" at the origin, facing +z.
    // tagged: the player tag; body: a Player below the capsule.
    bool Load(const std::vector<std::string>& objects, bool tagged = true, bool body = true) {
        std::string text = R"({"objects": [)" + RunnerJson(tagged, body);
        for (const std::string& o : objects)
            text += ",\n" + o;
        text += "]}";
        WriteAsset("Scenes/Track.json", text);
        if (!engine::SceneManager::LoadSceneNow("Track", engine::LoadSceneMode::Single)) return false;
        Frames(1);  // starts everything and puts the colliders into the world
        return true;
    }
    static std::string RunnerJson(bool tagged, bool body) {
        std::string s = R"({"name": "Runner", "layer": 9)";
        if (tagged) s += R"(, "tag": "Player")";
        s +=
            R"(, "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0]}])";
        if (body)
            s += R"(, "children": [{"name": "Body", "position": [0, 0.9, 0], "components": [
                {"type": "MeshFilter", "shape": {"shape": "capsule", "radius": 0.4, "height": 1.8,
                 "blendShapes": [{"name": "girth", "scale": [2, 1, 2]}]}},
                {"type": "SkinnedMeshRenderer", "blendWeights": [12], "materials": [{"color": "#ff00ff"}]},
                {"type": "Player", "skinnedMeshes": ["."]}]}])";
        return s + "}";
    }
    // "Prefabs/<prefab>" named `name` at (x, 0, z), with field overrides of its root's component.
    static std::string Prefab(std::string_view prefab, std::string_view name, float x, float z,
                              std::string_view overrides = "") {
        std::string s = R"({"prefab": "Prefabs/)" + std::string(prefab) + R"(", "name": ")" +
                        std::string(name) + R"(", "position": [)" + Num(x) + ", 0, " + Num(z) + "]";
        if (!overrides.empty()) s += R"(, "overrides": {".": )" + std::string(overrides) + "}";
        return s + "}";
    }
    static std::string Num(float f) {
        std::string s = std::to_string(f);
        return s;
    }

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
    engine::CharacterController* Runner() { return Get<engine::CharacterController>("Runner"); }
    Player* Body() { return Get<Player>("Runner/Body"); }

    // Along z in moves of 0.25, a frame after every fourth move (tweens, ends of frames).
    void RunTo(float z, float x = 0.0f) {
        engine::CharacterController* cc = Runner();
        for (int i = 0; i < 2000; ++i) {
            const glm::vec3 at = cc->transform()->Position();
            const float dz = z - at.z, dx = x - at.x;
            if (std::fabs(dz) < 1e-4f && std::fabs(dx) < 1e-4f) break;
            const float len = std::sqrt(dz * dz + dx * dx);
            const float step = std::min(0.25f, len);
            cc->Move({dx / len * step, 0.0f, dz / len * step});
            if (i % 4 == 3) Frames(1);
        }
        Frames(1);
    }
    // Keys of the effects played so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> keys;
        for (const auto& s : device_->OneShots()) {
            EXPECT_FLOAT_EQ(s.volume, 1.0f) << s.clip;
            keys.push_back(std::filesystem::path(s.clip).filename().string());
        }
        return keys;
    }
    void SetSizes(float tall, float weight) {
        Body()->SetTall(tall);
        Body()->SetWeight(weight);
    }

    engine::NullAudioDevice* device_ = nullptr;
};
