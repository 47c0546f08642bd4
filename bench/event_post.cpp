// Cost of one bus post to 10 listeners (bound component methods), with and without a parameter.
#include <benchmark/benchmark.h>

#include <any>

#include "core/event_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"

namespace {
// Times a post on the shared event bus with listeners that do almost nothing. One component's
// Handle is bound ten times, so the listener calls bump a single counter, and a template flag
// picks the post with or without an argument. The runtime is created before the component and
// lives until the loop is done.
struct Counter : engine::Behaviour {
    int calls = 0;
    void Handle(GameEvent, engine::Component*, std::any) { ++calls; }
};

template <bool WithParam>
void PostToTenListeners(benchmark::State& state) {
    engine::ManualClock clock;
    engine::RuntimeOptions o;
    o.clock = &clock;
    engine::Runtime rt(o);
    EventManager* bus = EventManager::Instance();
    auto* counter = engine::GameObject::Create("Listeners")->AddComponent<Counter>();
    const int listeners = 10;
    for (int i = 0; i < listeners; ++i)
        bus->AddListener(GameEvent::OnCoinChange, OnEvent::Bind(counter, &Counter::Handle));
    for (auto _ : state) {
        // Chosen at compile time, so neither variant times a branch. The 125 reaches Handle as a
        // std::any.
        if constexpr (WithParam)
            bus->PostNotification(GameEvent::OnCoinChange, counter, 125);
        else
            bus->PostNotification(GameEvent::OnCoinChange, counter);
    }
    benchmark::DoNotOptimize(counter->calls);
    state.SetItemsProcessed(state.iterations() * listeners);  // listener calls per second
}
}  // namespace

static void BM_PostTo10Listeners(benchmark::State& state) {
    PostToTenListeners<false>(state);
}
static void BM_PostTo10ListenersWithParam(benchmark::State& state) {
    PostToTenListeners<true>(state);
}
BENCHMARK(BM_PostTo10Listeners);
BENCHMARK(BM_PostTo10ListenersWithParam);
