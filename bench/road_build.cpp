// Building a level's road geometry: 20 segments of four control points (two corners each),
// about 32 units long, then 10x and 100x longer. Counters give the samples built and the
// corner walk's steps per road, and the time per sample, to show whether cost stays linear.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "road/curve_path.h"
#include "road/road_geometry.h"

namespace {

// Builds a synthetic road and times its geometry in three ways: centre line and mesh together,
// centre line alone, and mesh alone on centre lines prepared beforehand. For each segment the
// control points are set first, then CalculateEvenlySpacedPoints runs, and the mesh and the counts
// are taken after it. The totals for one whole road go to SetCounters, whose time per sample can
// be compared between road lengths.
constexpr int SEGMENTS = 20;

// Alternating S-bends in each segment's own coordinates, which start at its origin.
std::vector<std::vector<glm::vec3>> MakeRoad(float scale) {
    std::vector<std::vector<glm::vec3>> road;
    for (int s = 0; s < SEGMENTS; ++s) {
        // The bends alternate sides and vary in width: s = 0, 1, 2, 3 gives 4, -5, 6, -4.
        const float side = (s % 2 == 0 ? 1.0f : -1.0f) * (4.0f + static_cast<float>(s % 3));
        road.push_back({glm::vec3(0, 0, 0) * scale, glm::vec3(0, 0, 10) * scale,
                        glm::vec3(side, 0, 18) * scale, glm::vec3(side, 0, 30) * scale});
    }
    return road;
}

// The corner walk's step count, as the curve computes it.
double WalkSteps(const RoadCreator::RoadGeometry& g) {
    double steps = 0;
    for (const auto& p : g.paths) {
        if (const auto* c = dynamic_cast<const RoadCreator::CurvePath*>(p.get())) {
            // Points (0,0,0), (0,0,3), (4,0,0) with resolution 1 give lengths 5 and 3, so 80
            // steps. The formula is repeated here from the curve, so a change there must be made
            // here too.
            const glm::vec3 sum = c->points[0] + c->points[1] + c->points[2];
            steps += std::ceil((glm::length(c->points[0] - sum) + glm::length(c->points[2] - sum)) *
                               c->resolution * 10.0f);
        }
    }
    return steps;
}

void SetCounters(benchmark::State& state, double samples, double steps) {
    state.counters["samples"] = samples;
    state.counters["walk_steps"] = steps;
    // Here samples is one iteration's total. The flag scales it by the iteration count before
    // dividing by time, and kInvert makes it time per sample: 1000 samples in a 2 ms iteration
    // give 2 µs.
    state.counters["time_per_sample"] = benchmark::Counter(
        samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * samples));
}

void BM_RoadBuild(benchmark::State& state) {
    const auto road = MakeRoad(static_cast<float>(state.range(0)));
    double samples = 0, steps = 0;
    for (auto _ : state) {
        // Reset on each pass, so the totals describe one road however many iterations run.
        samples = steps = 0;
        for (const auto& points : road) {
            RoadCreator::RoadGeometry g;
            g.points = points;
            g.CalculateEvenlySpacedPoints();
            auto mesh = g.CreateRoadMesh();
            benchmark::DoNotOptimize(mesh->vertices.data());
            samples += static_cast<double>(g.evenlySpacedPoints.size());
            steps += WalkSteps(g);
        }
    }
    SetCounters(state, samples, steps);
}

void BM_CentreLine(benchmark::State& state) {
    const auto road = MakeRoad(static_cast<float>(state.range(0)));
    double samples = 0, steps = 0;
    for (auto _ : state) {
        samples = steps = 0;
        for (const auto& points : road) {
            RoadCreator::RoadGeometry g;
            g.points = points;
            g.CalculateEvenlySpacedPoints();
            benchmark::DoNotOptimize(g.evenlySpacedPoints.data());
            samples += static_cast<double>(g.evenlySpacedPoints.size());
            steps += WalkSteps(g);
        }
    }
    SetCounters(state, samples, steps);
}

void BM_SlabMesh(benchmark::State& state) {
    const auto road = MakeRoad(static_cast<float>(state.range(0)));
    std::vector<RoadCreator::RoadGeometry> built(road.size());
    double samples = 0;
    // The centre lines are built once, outside the timing, and the same geometries are meshed on
    // every iteration. No corner walk is timed, hence the zero steps reported.
    for (size_t i = 0; i < road.size(); ++i) {
        built[i].points = road[i];
        built[i].CalculateEvenlySpacedPoints();
        samples += static_cast<double>(built[i].evenlySpacedPoints.size());
    }
    for (auto _ : state) {
        for (auto& g : built) {
            auto mesh = g.CreateRoadMesh();
            benchmark::DoNotOptimize(mesh->vertices.data());
        }
    }
    SetCounters(state, samples, 0);
}

}  // namespace

// The argument is the length scale passed to MakeRoad. If cost is linear, time_per_sample stays
// about level from 1 to 100.
BENCHMARK(BM_RoadBuild)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CentreLine)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlabMesh)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
