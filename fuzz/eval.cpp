// The expression evaluator on any bytes: never crashes, never reads past the text, and what it
// gives agrees with itself (an error has a message and a place inside the text; a value is the
// unrounded result rounded to nearest). The same bytes as a gate's calculation string.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/eval/evaluator.h"
#include "runner/calculation.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::EvalResult r = engine::Evaluate(text);
    if (!r.ok()) {
        Check(!r.Message().empty());
        const size_t at = static_cast<size_t>(r.position);
        if (r.atEnd)
            Check(at == size || at == 0);  // 0: a text of blanks
        else
            Check(at < size);
    } else {
        double raw = 0;
        switch (r.raw.kind) {
            case engine::EvalKind::Double:
                raw = r.raw.real;
                break;
            case engine::EvalKind::Decimal:
                raw = r.raw.decimal.ToDouble();
                break;
            default:
                raw = static_cast<double>(r.raw.integer);
        }
        Check(std::isfinite(raw));
        Check(std::fabs(static_cast<double>(r.value) - raw) <= 0.5 + 1e-9 * std::fabs(raw));
    }

    const CalculationResult c = ApplyCalculation(0.59f, text);
    Check(c.value.has_value() != !c.error.empty());
    Check(c.evaluated == (size > 0));
    return 0;
}
