// One calculation as a gate applies it: the value's text, the evaluation, the new value. Also the
// evaluator alone on texts of each kind. Nothing here should allocate.
#include <benchmark/benchmark.h>

#include "platform/eval/evaluator.h"
#include "runner/calculation.h"

namespace {

void BM_GateCalculation(benchmark::State& state) {
    const char* strings[] = {"+10", "-20", "*2", "/2", "*1.5"};
    const float size = 0.59f;
    size_t i = 0;
    for (auto _ : state) {
        const CalculationResult r = ApplyCalculation(size, strings[i++ % 5]);
        benchmark::DoNotOptimize(r.value);
    }
}
BENCHMARK(BM_GateCalculation);

void BM_Evaluate(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        const engine::EvalResult r = engine::Evaluate(text);
        benchmark::DoNotOptimize(r.value);
    }
}
BENCHMARK_CAPTURE(BM_Evaluate, integer, "(20)+10");
BENCHMARK_CAPTURE(BM_Evaluate, integer_division, "(59)/2");
BENCHMARK_CAPTURE(BM_Evaluate, decimal, "(802.0001)*1.5");
BENCHMARK_CAPTURE(BM_Evaluate, decimal_division, "(20)/3.0");
BENCHMARK_CAPTURE(BM_Evaluate, double, "(1E+07)+10");

}  // namespace
