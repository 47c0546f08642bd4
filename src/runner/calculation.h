#pragma once
// Calculation strings: the arithmetic suffix a gate or obstacle carries ("+10", "-20", "*2", "/2",
// "*1.5"), written for a size value counted in hundredths. These are pure functions; they log
// nothing (the body logs a failed calculation).
#include <optional>
#include <string>
#include <string_view>

// The gate's label: every "*" shown as "x", every "/" as ":" ("*2" -> "x2", "/2" -> ":2").
std::string ShownText(std::string_view calculation);

// A string holding "/" or "-" anywhere is a penalty (red gate, "punch"); any other is a bonus, even
// "*0.5".
bool IsPenalty(std::string_view calculation);

struct CalculationResult {
    std::optional<float> value;  // the new size value; empty when the text does not evaluate
    bool evaluated = false;      // false for an empty string: value is the old one, nothing to do
    std::string error;           // when value is empty: "\"(20)x2\": unknown symbol 'x' at position 5"
};

// The new size: the value x 100 in single precision, written with 7 significant digits (so that
// 0.59 gives 59, not 58.999996), as "(value)calculation", evaluated and rounded (ties to even) to N
// hundredths; N / 100 in single precision. A string beginning with a digit ("5") makes "(20)5",
// which is an error.
CalculationResult ApplyCalculation(float value, std::string_view calculation);
inline CalculationResult CalculateTallValue(float tall, std::string_view calculation) {
    return ApplyCalculation(tall, calculation);
}
// Weight uses the same parenthesised form as Tall: without it a leading digit would join the
// value's digits (0.2 with "5" would become 2.05).
inline CalculationResult CalculateWeightValue(float weight, std::string_view calculation) {
    return ApplyCalculation(weight, calculation);
}
