// One calculation as a gate applies it: the value's text, the evaluation, the new value. Also the
// evaluator alone on texts of each kind. The counter `allocs` (heap allocations per evaluation,
// from the executable's allocation hook) should stay 0.
#include <benchmark/benchmark.h>

#include "app/alloc_hook.h"
#include "platform/eval/evaluator.h"
#include "runner/calculation.h"

namespace {

void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(static_cast<long>(alloc_hook::Count()) - before),
                           benchmark::Counter::kAvgIterations);
}

void BM_GateCalculation(benchmark::State& state) {
    const char* strings[] = {"+10", "-20", "*2", "/2", "*1.5"};
    const float size = 0.59f;
    size_t i = 0;
    const long before = static_cast<long>(alloc_hook::Count());
    for (auto _ : state) {
        const CalculationResult r = ApplyCalculation(size, strings[i++ % 5]);
        benchmark::DoNotOptimize(r.value);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_GateCalculation);

void BM_Evaluate(benchmark::State& state, const char* text) {
    const long before = static_cast<long>(alloc_hook::Count());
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
