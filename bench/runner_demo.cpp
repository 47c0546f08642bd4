// One headless frame of the runner demo with 60 track objects on its road, as the executable
// runs it (null renderer gathering draws, physics, tweens, input): the runner held straight
// ahead from the start, so it meets gates, gems and obstacles on the way. Reports the frame's
// median and 99th percentile after a second of warm-up, and the heap allocations per frame
// counted by the executable's allocation hook.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/alloc_hook.h"
#include "core/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_system.h"
#include "runner/calculation_gate.h"
#include "runner/player.h"

namespace {

constexpr int TRACK_OBJECTS = 60;
constexpr int WARM_UP = 60;
constexpr int FRAMES = 840;  // with the warm-up, the demo's 15 seconds

// Consumable track objects (gates, pickups, obstacles) in the tree.
int CountTrackObjects(engine::GameObject* g) {
    int n = 0;
    for (const auto& c : g->Components()) {
        const std::string type = c->TypeName() ? c->TypeName() : "";
        if (type == "TallGate" || type == "WeightGate" || type == "Scaler" || type == "Barrier" ||
            type == "Bomb" || type == "Cutter" || type == "Kicker" || type == "Gem")
            ++n;
    }
    for (size_t i = 0; i < g->ChildCount(); ++i)
        n += CountTrackObjects(g->Child(i));
    return n;
}

// The demo's road, topped up to 60 track objects in rows along both lanes.
void FillRoad() {
    engine::GameObject* road = nullptr;
    int have = 0;
    for (engine::GameObject* g : engine::SceneManager::ActiveScene()->Roots()) {
        have += CountTrackObjects(g);
        if (g->Name() == "Road") road = g;
    }
    const char* kinds[] = {"Gem", "TallGate", "Gem", "WeightGate", "Gem", "Bomb", "Gem", "Scaler"};
    for (int i = 0; have < TRACK_OBJECTS; ++i, ++have) {
        auto prefab = engine::Prefab::Load(std::string("Prefabs/") + kinds[i % 8]);
        engine::GameObject* g = engine::Instantiate(*prefab, road);
        g->transform()->SetPosition({i % 2 ? 1.5f : -1.5f, 0.0f, 6.0f + 2.0f * static_cast<float>(i)});
    }
}

void BM_RunnerDemoFrame(benchmark::State& state) {
    const auto exe = std::filesystem::canonical("/proc/self/exe");
    engine::Assets::SetRoot((exe.parent_path().parent_path() / "assets").string());
    engine::Preferences::Set(std::make_unique<engine::MemoryPreferenceStore>());
    std::vector<double> ms;
    std::vector<long> allocations;
    for (auto _ : state) {
        engine::RuntimeOptions o;
        o.fixedDt = 1.0 / 60.0;
        engine::Runtime runtime(o);
        engine::Screen::Set(540, 960, 160.0f);
        runtime.AddSystem(engine::RenderSystem::Create({}));
        engine::Audio::Open(true);
        runtime.AddSystem(std::make_shared<engine::AudioSystem>());
        runtime.AddSystem(std::make_shared<engine::InputSystem>());
        engine::PhysicsSystem::Get();
        if (!engine::SceneManager::LoadSceneNow("RunnerDemo", engine::LoadSceneMode::Single)) {
            state.SkipWithError("RunnerDemo did not load");
            return;
        }
        FillRoad();
        SoundManager::Instance();
        // Held at the centre of the screen: straight ahead, big enough to take every hit.
        engine::Input::Push({engine::InputEvent::PointerDown, {270.0f, 300.0f}});
        for (int i = 0; i < WARM_UP; ++i) {
            runtime.Frame();
            if (i == 1)
                for (Player* p : engine::FindObjectsOfType<Player>()) {
                    p->SetTall(3.0f);
                    p->SetWeight(3.0f);
                }
        }
        for (int i = 0; i < FRAMES; ++i) {
            const long before = static_cast<long>(alloc_hook::Count());
            const auto t0 = std::chrono::steady_clock::now();
            runtime.Frame();
            const auto t1 = std::chrono::steady_clock::now();
            allocations.push_back(static_cast<long>(alloc_hook::Count()) - before);
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        runtime.Quit();
        engine::Audio::Close();
    }
    auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
    };
    std::vector<double> a(allocations.begin(), allocations.end());
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["allocs_median"] = percentile(a, 0.5);
    state.counters["allocs_p99"] = percentile(a, 0.99);
    state.counters["allocs_max"] = *std::max_element(a.begin(), a.end());
    state.counters["frames_allocating"] = static_cast<double>(
        std::count_if(allocations.begin(), allocations.end(), [](long n) { return n > 0; }));
}
BENCHMARK(BM_RunnerDemoFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
