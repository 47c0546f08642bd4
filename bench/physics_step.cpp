// One fixed step plus one character move on a road of 200 static colliders with 50 triggers.
#include <benchmark/benchmark.h>

#include "platform/physics/physics_world.h"

using namespace engine;

namespace {
constexpr float kRoadLength = 200.0f;

ColliderDesc Box(const glm::vec3& position, const glm::vec3& size, bool isTrigger) {
    ColliderDesc d;
    d.shape = BoxShape{size, glm::vec3(0.0f)};
    d.position = position;
    d.isTrigger = isTrigger;
    return d;
}

// Road tiles in two lanes with kerbs, gems over the road.
void BuildRoad(PhysicsWorld& world) {
    for (int i = 0; i < 100; ++i) {
        float z = static_cast<float>(i) * 2.0f;
        world.AddCollider(Box({0.0f, -0.5f, z}, {4.0f, 1.0f, 2.0f}, false));
        world.AddCollider(Box({(i % 2 ? 2.5f : -2.5f), 0.5f, z}, {1.0f, 1.0f, 2.0f}, false));
    }
    for (int i = 0; i < 50; ++i)
        world.AddCollider(Box({(i % 3 - 1) * 1.0f, 0.8f, 3.0f + i * 4.0f}, {0.6f, 0.6f, 0.6f}, true));
}
}  // namespace

static void BM_PhysicsStepWithCharacter(benchmark::State& state) {
    PhysicsWorld world;
    BuildRoad(world);
    CharacterDesc cd;
    cd.capsule = CapsuleShape{0.5f, 2.0f, {0.0f, 1.0f, 0.0f}};
    cd.position = {0.0f, 0.01f, 0.0f};
    ColliderId ch = world.AddCharacter(cd);
    size_t events = 0;
    for (auto _ : state) {
        world.Move(ch, {0.0f, -0.2f, 0.2f});  // 10 m/s forward, pressed to the ground
        world.Step(0.02f);
        events += world.TakeTriggerEvents().size();
        if (world.Position(ch).z > kRoadLength - 4.0f)
            world.SetTransform(ch, {0.0f, 0.01f, 0.0f}, glm::quat(1, 0, 0, 0));
    }
    benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_PhysicsStepWithCharacter)->Unit(benchmark::kMicrosecond);
