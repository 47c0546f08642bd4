// Cost of playing animators and particle bursts, and the heap allocations each frame makes
// (counter allocs_per_iter, counted by the executable's allocation hook; the target is 0).
#include <benchmark/benchmark.h>

#include "app/alloc_hook.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/render/particle_burst.h"

using namespace engine;

namespace {
// Builds small scenes by hand, then does one 60 Hz frame of work per benchmark iteration, calling
// the components directly instead of stepping the Runtime. One benchmark advances animators that
// share the controller parsed from this JSON; the other simulates particle bursts and gathers
// their draw items. Both read the allocation count after setup and hand it to ReportAllocs once
// the loop has ended, so only allocations made inside the loop enter the average.
const char* kController = R"({
  "states": [
    {"name": "run", "tracks": [
      {"path": "Body", "property": "position", "times": [0, 0.25, 0.5], "values": [[0,0,0],[0,0.1,0],[0,0,0]]},
      {"path": "Body/ArmL", "property": "rotation", "times": [0, 0.25, 0.5], "values": [[-40,0,0],[40,0,0],[-40,0,0]]},
      {"path": "Body/ArmR", "property": "rotation", "times": [0, 0.25, 0.5], "values": [[40,0,0],[-40,0,0],[40,0,0]]},
      {"path": "Body/LegL", "property": "rotation", "times": [0, 0.25, 0.5], "values": [[30,0,0],[-30,0,0],[30,0,0]]},
      {"path": "Body/LegR", "property": "rotation", "times": [0, 0.25, 0.5], "values": [[-30,0,0],[30,0,0],[-30,0,0]]}]},
    {"name": "jump", "loop": false, "tracks": [
      {"path": "Body", "property": "scale", "times": [0, 0.2], "values": [[1,1,1],[0.9,1.2,0.9]]}]}
  ],
  "transitions": [{"from": "*", "to": "jump", "trigger": "jump"}, {"from": "*", "to": "run", "trigger": "run"}]
})";

// Call it after the loop, with the count read just ahead of it. Both counts are signed before the
// subtraction; 1200 allocations over 600 iterations report 2.
void ReportAllocs(benchmark::State& state, long before) {
    state.counters["allocs_per_iter"] = static_cast<double>(static_cast<long>(alloc_hook::Count()) - before) /
                                        static_cast<double>(state.iterations());
}
}  // namespace

// 100 runners, each with five tracks, switching state every 30 frames (cross-fades included).
static void BM_Animators100(benchmark::State& state) {
    ManualClock clock;
    RuntimeOptions o;
    o.clock = &clock;
    Runtime rt(o);
    std::vector<std::string> errors;
    auto ctrl = AnimatorController::FromJson(nlohmann::json::parse(kController), "bench", errors);
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        GameObject* root = GameObject::Create("Runner");
        GameObject* body = GameObject::Create("Body", root);
        for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR"})
            GameObject::Create(limb, body);
        auto* a = root->AddComponent<Animator>();
        a->SetController(ctrl);
        // A first advance of zero length runs here, so whatever it allocates stays out of the
        // count taken below.
        a->Advance(0.0f);
        animators.push_back(a);
    }
    long frame = 0;
    long before = static_cast<long>(alloc_hook::Count());
    for (auto _ : state) {
        // The frame is incremented first, so triggers fire at 30, 60, 90 and so on: 30 / 30 = 1 is
        // odd and gives jump, 60 / 30 = 2 is even and gives run.
        bool jump = (++frame / 30) % 2 == 1;
        for (Animator* a : animators) {
            if (frame % 30 == 0) a->SetTrigger(jump ? "jump" : "run");
            a->Advance(1.0f / 60.0f);
        }
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_Animators100)->Unit(benchmark::kMicrosecond);

// Ten bursts of 64 replayed once a second: simulation plus the draw items of the frame.
static void BM_ParticleBursts10x64(benchmark::State& state) {
    ManualClock clock;
    RuntimeOptions o;
    o.clock = &clock;
    Runtime rt(o);
    std::vector<ParticleBurst*> bursts;
    for (int i = 0; i < 10; ++i) {
        GameObject* g = GameObject::Create("Fx");
        auto* b = g->AddComponent<ParticleBurst>();
        b->count = 64;
        b->lifetime = 1.5f;
        b->OnCreate();
        bursts.push_back(b);
    }
    std::vector<DrawItem> items;
    // Room for 10 x 64 items. clear() keeps the capacity, so one item per particle does not grow
    // the vector inside the loop.
    items.reserve(640);
    long frame = 0;
    long before = static_cast<long>(alloc_hook::Count());
    for (auto _ : state) {
        items.clear();
        for (ParticleBurst* b : bursts) {
            // Frame 0 starts every burst; frame 60 replays them after one second, before their 1.5
            // s lifetime has run out.
            if (frame % 60 == 0) b->Play();
            b->Simulate(1.0f / 60.0f);
        }
        ParticleBurst::AppendDrawItems(items);
        benchmark::DoNotOptimize(items.data());
        ++frame;
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_ParticleBursts10x64)->Unit(benchmark::kMicrosecond);
