/*
 * Turns a calculation string into its label, its penalty or bonus class, and a new size. Sizes
 * reach the evaluator as hundredths inside a bracketed expression and come back divided by 100; if
 * evaluation fails, the value stays empty and the error is filled instead.
 */
#include "runner/calculation.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/eval/evaluator.h"

std::string ShownText(std::string_view calculation) {
    std::string shown(calculation);
    std::replace(shown.begin(), shown.end(), '*', 'x');
    std::replace(shown.begin(), shown.end(), '/', ':');
    return shown;
}

bool IsPenalty(std::string_view calculation) {
    return calculation.find_first_of("/-") != std::string_view::npos;
}

CalculationResult ApplyCalculation(float value, std::string_view calculation) {
    CalculationResult result;
    if (calculation.empty()) {
        result.value = value;
        return result;
    }
    result.evaluated = true;

    // "(" value ")" calculation, on the stack unless the calculation is unusually long.
    char number[32];
    // For example, 0.2 with "*2" becomes 20, then "(20)*2", then 40, and is returned as 0.4.
    const float hundredths = value * 100.0f;
    char* numberEnd =
        std::to_chars(number, number + sizeof number, hundredths, std::chars_format::general, 7).ptr;
    // The general format switches to a lowercase exponent from 10000000 hundredths up, or for very
    // small values.
    std::replace(number, numberEnd, 'e', 'E');
    const size_t numberLength = static_cast<size_t>(numberEnd - number);
    char stack[128];
    std::string heap;
    char* text = stack;
    // The 2 counts the brackets. No terminator is needed, as the view carries the length.
    const size_t length = numberLength + 2 + calculation.size();
    if (length > sizeof stack) {
        heap.resize(length);
        text = heap.data();
    }
    text[0] = '(';
    std::memcpy(text + 1, number, numberLength);
    text[numberLength + 1] = ')';
    std::memcpy(text + numberLength + 2, calculation.data(), calculation.size());
    const std::string_view expression(text, length);

    const engine::EvalResult eval = engine::Evaluate(expression);
    if (!eval.ok()) {
        result.error = fmt::format("\"{}\": {}", expression, eval.Message());
        return result;
    }
    result.value = static_cast<float>(eval.value) / 100.0f;
    return result;
}
