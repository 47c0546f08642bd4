#pragma once
// Arithmetic expressions over numbers, + - * / and parentheses, evaluated to a 32-bit integer.
//
// - Blanks (space, tab, line breaks) are ignored anywhere.
// - A number is digits, optionally "." and digits, optionally an exponent ("e"/"E", a sign, digits).
// - Unary + and - bind tightest, then * and /, then + and -; each level groups left to right.
// - Kinds: a number without "." and exponent is an integer (32-bit, 64-bit when it does not fit),
//   one with "." an exact decimal (see decimal.h), one with an exponent a double. An operation on
//   two kinds is done in the wider one: integer, decimal, double. "/" between integers gives a
//   double. Integer arithmetic never wraps: past 64 bits it goes on as a decimal.
// - The result becomes a 32-bit signed integer, rounded to nearest with ties to even.
// - Errors say what and where (1-based position in the text). A division by zero or an overflow
//   only counts when the text is well formed; otherwise the first syntax fault is reported.
//
// Nothing allocates except EvalResult::Message.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/eval/decimal.h"

namespace engine {

enum class EvalKind : uint8_t { Int32, Int64, Decimal, Double };

struct EvalValue {
    EvalKind kind = EvalKind::Int32;
    int64_t integer = 0;  // Int32, Int64
    Decimal decimal;      // Decimal
    double real = 0;      // Double
};

enum class EvalError : uint8_t {
    None,
    ResultOutOfRange,       // the whole expression's value, rounded, is outside int32
    DivisionByZero,         // at the "/"
    UnknownSymbol,          // at the symbol (letters such as x, ".5", "%", ...)
    UnbalancedParentheses,  // at the "(" never closed, or the ")" with no "("
    MissingOperand,         // where the operand should start (maybe the end of the text)
    MissingOperator,        // at the operand that follows another one: "(20)5", "2 3"
    MalformedNumber,        // at the number: "2.", "1e", "1e+"
    NumberTooLarge,  // at the number: a whole part of more than 28 digits, or a double literal past 1e308
    Overflow,        // at the operator: a decimal whose whole part needs more than 28 digits
    TooDeep,         // at the "(" that nests deeper than MAX_NESTING
};

struct EvalResult {
    static constexpr int MAX_NESTING = 100;

    int32_t value = 0;  // when ok()
    EvalValue raw;      // the value before rounding (also for ResultOutOfRange)
    EvalError error = EvalError::None;
    int position = 0;    // 0-based offset of the fault in the text
    bool atEnd = false;  // the fault is that the text ended (position is then its length)
    char symbol = 0;     // the character at the fault (for a malformed number: the "." or "e")

    bool ok() const { return error == EvalError::None; }
    // What went wrong and where, for logs: "unknown symbol 'x' at position 5".
    std::string Message() const;
};

EvalResult Evaluate(std::string_view text);

const char* EvalKindName(EvalKind kind);

}  // namespace engine
