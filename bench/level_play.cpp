// The largest level of the gameplay scene (by objects in its template) as the executable plays
// it: loading it (the gameplay scene, the template's clone, the road's build, the track objects'
// placement, the skin, the Main screen), and a headless frame of it under the built-in player
// after a second of warm-up, with the heap allocations of each frame counted by this program's
// allocation hook.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/alloc_hook.h"
#include "core/profile.h"
#include "devtools/autoplay_bot.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/assets.h"
#include "platform/engine/prefab.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_event_system.h"

namespace {

// Picks the level whose template has the most objects, builds a headless game around it and
// measures either its load or the frames that follow. Setup points the engine at the assets and at
// in-memory preferences; LargestLevel then yields a level number, which Game stores in the Profile
// before it loads a scene. Load swaps in the gameplay scene and runs its first frame. Each
// iteration makes a new Game, while the preference store set by Setup is shared by all iterations
// of a run.
constexpr int WARM_UP = 60;
constexpr int FRAMES = 600;

std::filesystem::path AssetRoot() {
    // Found from the executable, not the working directory: build/bin/app gives build/assets.
    // Relies on Linux's /proc.
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "assets";
}

long CountObjects(const nlohmann::json& o) {
    // Counts the object itself and then its subtree. A missing "children" counts as none, so a
    // parent of two leaves gives 3.
    long n = 1;
    for (const auto& c : o.value("children", nlohmann::json::array()))
        n += CountObjects(c);
    return n;
}

// The saved level number that plays the template with the most objects, and its path.
int LargestLevel(std::string& path) {
    std::ifstream in(AssetRoot() / "Scenes/Gameplay.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<std::string> levels;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Gameplay") levels = c["levels"].get<std::vector<std::string>>();
    int best = 1;
    long most = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::ifstream t(AssetRoot() / (levels[i] + ".json"));
        const long n = CountObjects(nlohmann::json::parse(t));
        // Strictly greater keeps the first of equals, and the level number is the index plus one:
        // counts of 3, 7, 7 give level 2. With no levels listed the result is 1 and path stays as
        // it was.
        if (n > most) {
            most = n;
            best = static_cast<int>(i) + 1;
            path = levels[i];
        }
    }
    return best;
}

struct Game {
    explicit Game(int level) {
        engine::RuntimeOptions o;
        o.headless = true;
        o.fixedDt = 1.0 / 60.0;
        runtime = std::make_unique<engine::Runtime>(o);
        engine::Screen::Set(540, 960, 160.0f);
        runtime->AddSystem(engine::RenderSystem::Create({}));
        engine::Audio::Open(true);
        runtime->AddSystem(std::make_shared<engine::AudioSystem>());
        runtime->AddSystem(std::make_shared<AutoplayBot>());
        runtime->AddSystem(std::make_shared<engine::InputSystem>());
        runtime->AddSystem(std::make_shared<engine::UiEventSystem>());
        engine::PhysicsSystem::Get();
        Profile::Instance()->SetLevel(level);
        engine::SceneManager::LoadSceneNow("Startup", engine::LoadSceneMode::Additive);
    }
    ~Game() {
        runtime->Quit();
        // Reset by hand: as a member, the runtime would otherwise be destroyed only after this
        // body, when the audio its AudioSystem uses is already closed.
        runtime.reset();
        engine::Audio::Close();
    }
    // The gameplay scene as the only scene, up to the end of its first frame (roads build when
    // they start).
    bool Load() {
        if (!engine::SceneManager::LoadSceneNow("Gameplay", engine::LoadSceneMode::Single)) return false;
        runtime->Frame();
        return true;
    }
    std::unique_ptr<engine::Runtime> runtime;
};

void Setup() {
    engine::Assets::SetRoot(AssetRoot().string());
    engine::Preferences::Set(std::make_unique<engine::MemoryPreferenceStore>());
}

void BM_LoadLargestLevel(benchmark::State& state) {
    Setup();
    std::string path;
    const int level = LargestLevel(path);
    state.SetLabel(path);
    for (auto _ : state) {
        Game game(level);
        game.runtime->Frame();
        // Building the Game and running a frame of the Startup scene come before the clock starts,
        // so the time covers Load alone.
        const auto t0 = std::chrono::steady_clock::now();
        if (!game.Load()) {
            state.SkipWithError("the gameplay scene did not load");
            return;
        }
        // In seconds, and reported in place of the measured loop time because of UseManualTime;
        // the Game's destruction falls outside it.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_LoadLargestLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LargestLevelFrame(benchmark::State& state) {
    Setup();
    std::string path;
    const int level = LargestLevel(path);
    state.SetLabel(path);
    std::vector<double> ms;
    std::vector<long> allocations;
    for (auto _ : state) {
        Game game(level);
        game.runtime->Frame();
        if (!game.Load()) {
            state.SkipWithError("the gameplay scene did not load");
            return;
        }
        for (int i = 0; i < WARM_UP; ++i)
            game.runtime->Frame();
        for (int i = 0; i < FRAMES; ++i) {
            // Read after the previous pass has stored its samples, and the difference is taken
            // before the next push_back, so growth of the two vectors is not counted.
            const long before = static_cast<long>(alloc_hook::Count());
            const auto t0 = std::chrono::steady_clock::now();
            game.runtime->Frame();
            const auto t1 = std::chrono::steady_clock::now();
            allocations.push_back(static_cast<long>(alloc_hook::Count()) - before);
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    // Works on a copy, so the caller's samples keep their order. The index rounds down: with 600
    // samples, 0.5 picks index 299 and 0.99 picks 593. An empty vector would make size() - 1 wrap,
    // but a failed load returns before this point.
    auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
    };
    std::vector<double> a(allocations.begin(), allocations.end());
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["allocs_median"] = percentile(a, 0.5);
    state.counters["allocs_max"] = *std::max_element(a.begin(), a.end());
    state.counters["frames_allocating"] = static_cast<double>(
        std::count_if(allocations.begin(), allocations.end(), [](long n) { return n > 0; }));
}
// One iteration already yields 600 measured frames. The benchmark's own time also covers building
// the Game, the load and the warm-up, so frame cost is read from p50_ms and p99_ms.
BENCHMARK(BM_LargestLevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
