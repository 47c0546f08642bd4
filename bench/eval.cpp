// One calculation as a gate applies it: the value's text, the evaluation, the new value. Also the
// evaluator alone on texts of each kind. The counter `allocs` (heap allocations per evaluation,
// from a counting operator new) should stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/eval/evaluator.h"
#include "runner/calculation.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_GateCalculation(benchmark::State& state) {
    const char* strings[] = {"+10", "-20", "*2", "/2", "*1.5"};
    const float size = 0.59f;
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        const CalculationResult r = ApplyCalculation(size, strings[i++ % 5]);
        benchmark::DoNotOptimize(r.value);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_GateCalculation);

void BM_Evaluate(benchmark::State& state, const char* text) {
    const long before = allocations.load();
    for (auto _ : state) {
        const engine::EvalResult r = engine::Evaluate(text);
        benchmark::DoNotOptimize(r.value);
    }
    CountAllocations(state, before);
}
BENCHMARK_CAPTURE(BM_Evaluate, integer, "(20)+10");
BENCHMARK_CAPTURE(BM_Evaluate, integer_division, "(59)/2");
BENCHMARK_CAPTURE(BM_Evaluate, decimal, "(802.0001)*1.5");
BENCHMARK_CAPTURE(BM_Evaluate, decimal_division, "(20)/3.0");
BENCHMARK_CAPTURE(BM_Evaluate, double, "(1E+07)+10");

}  // namespace
