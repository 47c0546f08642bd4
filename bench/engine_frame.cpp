// Per-frame dispatch cost of behaviours, and Instantiate of a prefab with references.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_registry.h"

using namespace engine;

namespace {
// Measures engine overhead with behaviours that do almost no work themselves. One benchmark fills
// a runtime with objects carrying all three and steps it with zero elapsed time; the other writes
// a prefab to a temporary asset root, loads it once and times Instantiate. The prefab's JSON names
// components by the strings registered here and the buddy field by its name in Visit, so a rename
// on one side must be made on the other.
struct Spinner : Behaviour {
    float angle = 0.0f;
    Ref<GameObject> buddy;
    void Visit(FieldVisitor& v) override {
        v.Field("angle", angle);
        v.Field("buddy", buddy);
    }
    void OnUpdate() override { angle += 0.5f; }
};
struct Ticker : Behaviour {
    int ticks = 0;
    void Visit(FieldVisitor& v) override { v.Field("ticks", ticks); }
    void OnUpdate() override { ++ticks; }
};
struct Mover : Behaviour {
    void OnUpdate() override { transform()->localPosition.z += 0.01f; }
};
ENGINE_REGISTER_COMPONENT(Spinner, "BenchSpinner");
ENGINE_REGISTER_COMPONENT(Ticker, "BenchTicker");
ENGINE_REGISTER_COMPONENT(Mover, "BenchMover");
}  // namespace

static void BM_DispatchPerBehaviour(benchmark::State& state) {
    // The options keep a pointer to this local, so it is declared before the runtime and outlives
    // it.
    ManualClock clock;
    RuntimeOptions o;
    o.clock = &clock;
    Runtime rt(o);
    const int objects = 1000;
    for (int i = 0; i < objects; ++i) {
        GameObject* g = GameObject::Create("O");
        g->AddComponent<Spinner>();
        g->AddComponent<Ticker>();
        g->AddComponent<Mover>();
    }
    rt.Step(0.0);  // starts
    for (auto _ : state)
        rt.Step(0.0);  // no game time: no fixed steps, just the per-frame walk
    state.SetItemsProcessed(state.iterations() * objects * 3);  // items/s = behaviour calls per second
    // kIsRate divides the calls by the elapsed time and kInvert flips that to seconds per call:
    // 3000 calls in 30 µs show as 10 ns.
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * objects * 3),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DispatchPerBehaviour)->Unit(benchmark::kMicrosecond);

static void BM_Instantiate50ObjectPrefab(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "vorplex_bench_prefab";
    std::filesystem::create_directories(dir / "Prefabs");
    {
        // a root with 49 children, each referencing its neighbour and the root
        nlohmann::json root = {{"name", "Root"}, {"components", {{{"type", "BenchTicker"}}}}};
        nlohmann::json children = nlohmann::json::array();
        // The neighbours form a ring: (i + 1) % 49 sends C47 to C48 and C48 back to C0, so each
        // path names a sibling that exists.
        for (int i = 0; i < 49; ++i)
            children.push_back(
                {{"name", "C" + std::to_string(i)},
                 {"components",
                  {{{"type", "BenchSpinner"}, {"buddy", "../C" + std::to_string((i + 1) % 49)}},
                   {{"type", "BenchMover"}}}}});
        root["children"] = children;
        // The temporary stream closes at the end of this statement, so the file is written out
        // before Prefab::Load looks for it.
        std::ofstream(dir / "Prefabs" / "Fifty.json") << root.dump();
    }
    std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.string());
    {
        // The inner scope ends the runtime and the prefab before the old asset root is put back
        // and the directory removed.
        ManualClock clock;
        RuntimeOptions o;
        o.clock = &clock;
        Runtime rt(o);
        auto prefab = Prefab::Load("Prefabs/Fifty");
        if (!prefab) {
            state.SkipWithError("prefab did not load");
            return;
        }
        for (auto _ : state) {
            GameObject* g = Instantiate(*prefab);
            benchmark::DoNotOptimize(g);
            // Each instance is destroyed with the timer paused, which keeps teardown out of the
            // result and stops live objects from piling up over the iterations.
            state.PauseTiming();
            rt.DestroyNow(g);
            state.ResumeTiming();
        }
    }
    Assets::SetRoot(oldRoot);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Instantiate50ObjectPrefab)->Unit(benchmark::kMicrosecond);
