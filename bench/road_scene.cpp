// A level's road built as scene components: a Road with 20 SolidRoad segments (MeshFilter and a
// lane-textured MeshRenderer each), chained, then Road::Init as at level start: every centre line,
// slab mesh, lane texture lookup and element refresh, plus the scenery switch. Same S-bends as
// road_build.cpp, at 1x, 10x and 100x length, with and without 10 track elements per segment.
// The tree is made and destroyed outside the timing; a fresh tree each iteration, because a second
// Init appends sub-paths (the build is meant to run once).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "road/environment_part.h"
#include "road/group_element.h"
#include "road/road.h"
#include "road/solid_road.h"

namespace {

constexpr int SEGMENTS = 20;

engine::GameObject* MakeRoad(float scale, int elements) {
    auto* root = engine::GameObject::Create("Road");
    auto* road = root->AddComponent<RoadCreator::Road>();
    for (int s = 0; s < SEGMENTS; ++s) {
        auto* g = engine::GameObject::Create("Seg" + std::to_string(s), root);
        auto* seg = g->AddComponent<RoadCreator::SolidRoad>();
        const float side = (s % 2 == 0 ? 1.0f : -1.0f) * (4.0f + static_cast<float>(s % 3));
        seg->Geometry().points = {glm::vec3(0, 0, 0) * scale, glm::vec3(0, 0, 10) * scale,
                                  glm::vec3(side, 0, 18) * scale, glm::vec3(side, 0, 30) * scale};
        g->AddComponent<engine::MeshFilter>();
        auto* renderer = g->AddComponent<engine::MeshRenderer>();
        renderer->materials = nlohmann::json::array({{{"procedural", "lanes"}}, {{"color", "#3b3f5c"}}});
        auto* scenery = engine::GameObject::Create("Scenery", g);
        scenery->AddComponent<RoadCreator::EnvironmentPart>();
        for (int e = 0; e < elements; ++e) {
            auto* eg = engine::GameObject::Create("E" + std::to_string(e), g);
            eg->AddComponent<RoadCreator::GroupElement>()->position = 2.0f * static_cast<float>(e) * scale;
        }
    }
    road->ValidateLevelPart();
    return root;
}

void BM_RoadSceneInit(benchmark::State& state) {
    engine::Runtime runtime;
    const float scale = static_cast<float>(state.range(0));
    const int elements = static_cast<int>(state.range(1));
    double samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject* root = MakeRoad(scale, elements);
        auto* road = root->GetComponent<RoadCreator::Road>();
        state.ResumeTiming();

        road->Init();
        benchmark::DoNotOptimize(road->Length());

        state.PauseTiming();
        samples = 0;
        for (size_t i = 0; i < road->roadParts.size(); ++i)
            samples += static_cast<double>(static_cast<RoadCreator::SolidRoad*>(road->roadParts[i])
                                               ->Geometry()
                                               .evenlySpacedPoints.size());
        runtime.DestroyNow(root);
        state.ResumeTiming();
    }
    state.counters["samples"] = samples;
    state.counters["time_per_sample"] = benchmark::Counter(
        samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * samples));
}

}  // namespace

BENCHMARK(BM_RoadSceneInit)
    ->ArgNames({"scale", "elements"})
    ->Args({1, 0})
    ->Args({1, 10})
    ->Args({10, 0})
    ->Args({10, 10})
    ->Args({100, 0})
    ->Unit(benchmark::kMicrosecond);
