// The expression evaluator: one table of texts and what they give (value and kind, or the error and
// where), then the exact decimal on its own where the table cannot reach.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "platform/eval/decimal.h"
#include "platform/eval/evaluator.h"

using engine::Decimal;
using engine::EvalError;
using engine::EvalKind;
using engine::Evaluate;

namespace {

// Which fields count depends on error: with None, value, kind and raw are compared; with
// ResultOutOfRange, kind and raw; with another error, only position. In those last rows 0 and I32
// are fillers, and a success row's position is not looked at.
struct Case {
    const char* text;
    int32_t value;    // when error is None
    EvalKind kind;    // the kind before rounding, when error is None or ResultOutOfRange
    EvalError error;  //
    int position;     // 1-based, 0 = at the end; for errors
    const char* raw;  // the value before rounding as text, "" = not checked
};

constexpr EvalKind I32 = EvalKind::Int32, I64 = EvalKind::Int64, DEC = EvalKind::Decimal,
                   DBL = EvalKind::Double;
constexpr EvalError OK = EvalError::None;

// The unrounded value as text, so a row can pin digits that value has lost. A decimal keeps its
// trailing zeros: (20)*1.5 gives "30.0".
std::string RawText(const engine::EvalValue& v) {
    switch (v.kind) {
        case EvalKind::Decimal:
            return v.decimal.ToString();
        case EvalKind::Double: {
            char buf[32];
            // to_chars writes the shortest text that reads back as the same double, at most 24
            // characters, and no terminator; hence the range constructor with the returned end
            // pointer.
            return std::string(buf, std::to_chars(buf, buf + sizeof buf, v.real).ptr);
        }
        default:
            return std::to_string(v.integer);
    }
}

// A few rows traced. 4611686018427387904*4 is 2^64, past 64 bits, so it widens to decimal, and /8
// then stays decimal; had it fitted, "/" would have given a double. 2147483647.5 is a tie that
// goes to the even 2147483648 and falls out of range, while -2147483648.5 goes to -2147483648 and
// fits. 1/0+x reports the x at 5, because a malformed text outranks the division error at 2. In
// (20)+1.e5 the position is 6, where the number begins, not the dot.
const Case CASES[] = {
    // Numbers and their kinds.
    {"7", 7, I32, OK, 0, "7"},
    {"2147483647", 2147483647, I32, OK, 0, ""},
    {"3000000000-2999999999", 1, I32, OK, 0, "1"},  // 64-bit literals; a result that fits is 32-bit
    {"(3000000000)/1000000000", 3, DBL, OK, 0, "3"},
    {"9223372036854775807-9223372036854775806", 1, I32, OK, 0, "1"},
    {"92233720368547758070-92233720368547758069", 1, DEC, OK, 0, "1"},  // past 64 bits: decimal, exact
    {"1.25", 1, DEC, OK, 0, "1.25"},
    {"007.50", 8, DEC, OK, 0, "7.50"},
    {"1e1", 10, DBL, OK, 0, "10"},
    {"25E-1", 2, DBL, OK, 0, "2.5"},
    {"2.5e+0", 2, DBL, OK, 0, "2.5"},
    {"1e-400", 0, DBL, OK, 0, "0"},  // below the smallest double: zero
    // Whitespace.
    {" \t( 20 )\n+ 10 ", 30, I32, OK, 0, "30"},
    {"(20)   ", 20, I32, OK, 0, "20"},
    // Precedence and grouping.
    {"2+3*4", 14, I32, OK, 0, ""},
    {"(2+3)*4", 20, I32, OK, 0, ""},
    {"10-4-3", 3, I32, OK, 0, ""},
    {"2*3/4", 2, DBL, OK, 0, "1.5"},  // (2*3)/4 = 1.5 -> 2
    {"-2*3", -6, I32, OK, 0, ""},
    {"2*-3", -6, I32, OK, 0, ""},
    {"2--3", 5, I32, OK, 0, ""},
    {"-(2+3)", -5, I32, OK, 0, ""},
    {"+-+-4", 4, I32, OK, 0, ""},
    {"((((((1))))))", 1, I32, OK, 0, ""},
    // Widening: integer < decimal < double; "/" of integers is a double.
    {"(20)+0.5", 20, DEC, OK, 0, "20.5"},
    {"(20)*1.5", 30, DEC, OK, 0, "30.0"},
    {"1.5+1e0", 2, DBL, OK, 0, "2.5"},
    {"(25)/2", 12, DBL, OK, 0, "12.5"},
    {"(4)/2", 2, DBL, OK, 0, "2"},
    {"(20)/0.5", 40, DEC, OK, 0, "40"},
    {"(1)/3.0", 0, DEC, OK, 0, "0.3333333333333333333333333333"},
    {"(2)/3.0", 1, DEC, OK, 0, "0.6666666666666666666666666667"},
    {"0.1+0.2", 0, DEC, OK, 0, "0.3"},  // exact, where a double is not
    {"0.1e0+0.2e0", 0, DBL, OK, 0, "0.30000000000000004"},
    {"2147483647+1-1", 2147483647, I32, OK, 0, ""},  // integers do not wrap
    {"(9223372036854775807+1)-1", 0, DEC, EvalError::ResultOutOfRange, 0, "9223372036854775807"},
    {"-9223372036854775807-1-1", 0, DEC, EvalError::ResultOutOfRange, 0, "-9223372036854775809"},
    {"4611686018427387904*4/8", 0, DEC, EvalError::ResultOutOfRange, 0, "2305843009213693952"},  // widened
    // Rounding to nearest, ties to even, for decimal and double alike.
    {"12.5", 12, DEC, OK, 0, ""},
    {"13.5", 14, DEC, OK, 0, ""},
    {"-12.5", -12, DEC, OK, 0, ""},
    {"-13.5", -14, DEC, OK, 0, ""},
    {"12.5000000000000000000000001", 13, DEC, OK, 0, ""},
    {"12.4999999999999999999999999", 12, DEC, OK, 0, ""},
    {"(25)/2", 12, DBL, OK, 0, ""},
    {"(27)/2", 14, DBL, OK, 0, ""},
    {"-(25)/2", -12, DBL, OK, 0, ""},
    {"20/3", 7, DBL, OK, 0, ""},
    {"(59)/2", 30, DBL, OK, 0, ""},
    {"58.999996/2", 29, DEC, OK, 0, "29.499998"},
    {"(802.0001)*2", 1604, DEC, OK, 0, "1604.0002"},
    {"0.5", 0, DEC, OK, 0, ""},
    {"1.5e0", 2, DBL, OK, 0, ""},
    {"2147483647.4", 2147483647, DEC, OK, 0, ""},
    {"-2147483648.5", -2147483648, DEC, OK, 0, ""},
    {"-2147483648.5e0", -2147483648, DBL, OK, 0, ""},
    // Outside the 32-bit range.
    {"2147483648", 0, I64, EvalError::ResultOutOfRange, 0, "2147483648"},
    {"-2147483649", 0, I64, EvalError::ResultOutOfRange, 0, ""},
    {"2147483647.5", 0, DEC, EvalError::ResultOutOfRange, 0, ""},
    {"(20)*150000000", 0, I64, EvalError::ResultOutOfRange, 0, "3000000000"},
    {"1e10", 0, DBL, EvalError::ResultOutOfRange, 0, ""},
    {"1e308*10", 0, DBL, EvalError::ResultOutOfRange, 0, "inf"},
    {"1e308*10-1e308*10", 0, DBL, EvalError::ResultOutOfRange, 0, ""},  // NaN
    // Division by zero, in every kind, at the "/".
    {"(20)/0", 0, I32, EvalError::DivisionByZero, 5, ""},
    {"1/(2-2)", 0, I32, EvalError::DivisionByZero, 2, ""},
    {"1.5/0.0", 0, I32, EvalError::DivisionByZero, 4, ""},
    {"1e0/0", 0, I32, EvalError::DivisionByZero, 4, ""},
    {"1/0*0", 0, I32, EvalError::DivisionByZero, 2, ""},
    // Unknown symbols.
    {"(20)x2", 0, I32, EvalError::UnknownSymbol, 5, ""},
    {"x", 0, I32, EvalError::UnknownSymbol, 1, ""},
    {"(20):2", 0, I32, EvalError::UnknownSymbol, 5, ""},
    {"(20)+.5", 0, I32, EvalError::UnknownSymbol, 6, ""},
    {"1.5.2", 0, I32, EvalError::UnknownSymbol, 4, ""},
    {"2^3", 0, I32, EvalError::UnknownSymbol, 2, ""},
    {"(nan)+10", 0, I32, EvalError::UnknownSymbol, 2, ""},
    {"1/0+x", 0, I32, EvalError::UnknownSymbol, 5, ""},  // a malformed text is reported as such
    // Unbalanced parentheses.
    {"(20+10", 0, I32, EvalError::UnbalancedParentheses, 1, ""},
    {"((20)+10", 0, I32, EvalError::UnbalancedParentheses, 1, ""},
    {"(20))+10", 0, I32, EvalError::UnbalancedParentheses, 5, ""},
    {")", 0, I32, EvalError::UnbalancedParentheses, 1, ""},
    // Missing operands and operators.
    {"", 0, I32, EvalError::MissingOperand, 0, ""},
    {"   ", 0, I32, EvalError::MissingOperand, 0, ""},
    {"(20)+", 0, I32, EvalError::MissingOperand, 0, ""},
    {"(20)-  ", 0, I32, EvalError::MissingOperand, 0, ""},
    {"(20)*/2", 0, I32, EvalError::MissingOperand, 6, ""},
    {"*2", 0, I32, EvalError::MissingOperand, 1, ""},
    {"()", 0, I32, EvalError::MissingOperand, 2, ""},
    {"(2+)", 0, I32, EvalError::MissingOperand, 4, ""},
    {"(20)5", 0, I32, EvalError::MissingOperator, 5, ""},
    {"2 3", 0, I32, EvalError::MissingOperator, 3, ""},
    {"(2)(3)", 0, I32, EvalError::MissingOperator, 4, ""},
    // Malformed and oversized numbers, decimal overflow, nesting.
    {"2.", 0, I32, EvalError::MalformedNumber, 1, ""},
    {"(20)+1.e5", 0, I32, EvalError::MalformedNumber, 6, ""},
    {"1e", 0, I32, EvalError::MalformedNumber, 1, ""},
    {"1e+", 0, I32, EvalError::MalformedNumber, 1, ""},
    {"1e400", 0, I32, EvalError::NumberTooLarge, 1, ""},
    {"12345678901234567890123456789", 0, I32, EvalError::NumberTooLarge, 1, ""},
    {"1234567890123456789012345678.0*100", 0, I32, EvalError::Overflow, 31, ""},
    {"9999999999999999999999999999.0+1", 0, I32, EvalError::Overflow, 31, ""},
    {"9999999999999999999999999999.5", 0, I32, EvalError::NumberTooLarge, 1, ""},  // rounds to 10^28
};

}  // namespace

TEST(Evaluate, EveryKindRoundingCaseAndError) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        const engine::EvalResult r = Evaluate(c.text);
        // An ASSERT, because the remaining checks are chosen by the expected error and would
        // compare the wrong fields. It leaves the whole test, so rows after the first wrong error
        // are not checked.
        ASSERT_EQ(r.error, c.error) << r.Message();
        if (c.error == OK || c.error == EvalError::ResultOutOfRange) {
            EXPECT_EQ(r.raw.kind, c.kind) << engine::EvalKindName(r.raw.kind);
            if (*c.raw) {
                EXPECT_EQ(RawText(r.raw), c.raw);
            }
        }
        // ResultOutOfRange enters neither branch: it concerns the whole expression, so no position
        // is checked for it.
        if (c.error == OK) {
            EXPECT_EQ(r.value, c.value);
            EXPECT_EQ(r.Message(), "");
        } else if (c.error != EvalError::ResultOutOfRange) {
            // The evaluator counts from 0 and the table from 1: for (20)/0 it gives 4 against the
            // table's 5. At the end of the text only atEnd is checked.
            EXPECT_EQ(r.atEnd, c.position == 0) << r.Message();
            if (c.position != 0) {
                EXPECT_EQ(r.position + 1, c.position) << r.Message();
            }
        }
    }
}

// Pins the wording, which holds the 1-based position and, for a result out of range, the full
// value. Running out of text reads differently for an empty expression than after an operator, and
// a control byte is shown in hex.
TEST(Evaluate, MessagesSayWhatAndWhere) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"(20)x2", "unknown symbol 'x' at position 5"},
        {"(20)/0", "division by zero at position 5"},
        {"(20+10", "unbalanced parentheses: '(' at position 1 is never closed"},
        {"(20))", "unbalanced parentheses: ')' at position 5 has no '(' before it"},
        {"(20)*", "missing operand at the end"},
        {"", "missing operand: the expression is empty"},
        {"(20)5", "missing operator before '5' at position 5"},
        {"(20)*150000000", "the result 3000000000 is outside the 32-bit integer range"},
        {"1.e5", "malformed number at position 1: digits must follow '.'"},
        {"2e+", "malformed number at position 1: the exponent has no digits"},
        {"1\x01", "unknown symbol byte 0x01 at position 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Evaluate(c.text).Message(), c.message) << c.text;
}

TEST(Evaluate, NestingIsBoundedNotTheStack) {
    // The limit is read from the evaluator, so the test follows a change of it: that many
    // parentheses must pass and one more must fail.
    const int limit = engine::EvalResult::MAX_NESTING;
    const std::string ok = std::string(limit, '(') + "1" + std::string(limit, ')');
    EXPECT_EQ(Evaluate(ok).value, 1);
    const std::string deep = std::string(limit + 1, '(') + "1" + std::string(limit + 1, ')');
    const engine::EvalResult r = Evaluate(deep);
    EXPECT_EQ(r.error, EvalError::TooDeep);
    // Zero-based: the parentheses at 0 to limit - 1 are accepted and the one at index limit is the
    // first refused. The signs tested next are even in number, so they cancel and leave 3.
    EXPECT_EQ(r.position, limit);
    // Signs in a row do not nest.
    EXPECT_EQ(Evaluate(std::string(100000, '-') + "3").value, 3);
}

// The exact decimal where the texts above cannot reach: rounding to 28 digits, ties to even.
TEST(Decimal, RoundsTo28DigitsTiesToEvenAndOverflowsOnlyInTheWholePart) {
    // Parses a literal that is expected to be valid. EXPECT is used since an ASSERT cannot return
    // from a lambda that has a result; on failure the test goes on with whatever d holds.
    auto parse = [](const char* t) {
        Decimal d;
        EXPECT_TRUE(Decimal::Parse(t, t + std::char_traits<char>::length(t), d)) << t;
        return d;
    };
    // d must stay a reference: in text(Decimal::Mul(a, b, r), r) both arguments name r, and a
    // by-value copy could be made before Mul has filled it. A status other than Ok gives "fail",
    // so digits left in r are not mistaken for a result.
    auto text = [](Decimal::Status s, const Decimal& d) {
        return s == Decimal::Status::Ok ? d.ToString() : std::string("fail");
    };
    Decimal r;
    // Parsing: places beyond 28 are rounded, ties to even, a lost tail counts.
    EXPECT_EQ(parse("0.12345678901234567890123456785").ToString(), "0.1234567890123456789012345678");
    // In the check above, the 28 places end in 8 and the lost 5 is a tie, so the even 8 stays.
    // Here they end in 7, which is odd, so the tie goes up to 8.
    EXPECT_EQ(parse("0.12345678901234567890123456775").ToString(), "0.1234567890123456789012345678");
    // The 1 far behind the 5 puts the tail above half, so the even 8 goes up to 9. Dropping the
    // tail before rounding would make it a tie.
    EXPECT_EQ(parse("0.123456789012345678901234567850000000000000000000001").ToString(),
              "0.1234567890123456789012345679");
    // The leading 1 takes one of the 28 digits and leaves 27 places; a leading zero takes none, so
    // the next value keeps 28.
    EXPECT_EQ(parse("1.00000000000000000000000000005").ToString(), "1.000000000000000000000000000");
    EXPECT_EQ(parse("0.00000000000000000000000000004").ToString(), "0.0000000000000000000000000000");
    // Products keep every digit that fits, then round to 28.
    EXPECT_EQ(text(Decimal::Mul(parse("1.5"), parse("1.5"), r), r), "2.25");
    EXPECT_EQ(text(Decimal::Mul(parse("0.0000000000000001"), parse("0.0000000000000001"), r), r),
              "0.0000000000000000000000000000");
    // The square is 1 + 2e-27 + 1e-54; 27 places fit after the 1, so the last term is lost.
    EXPECT_EQ(
        text(Decimal::Mul(parse("1.000000000000000000000000001"), parse("1.000000000000000000000000001"), r),
             r),
        "1.000000000000000000000000002");
    EXPECT_EQ(text(Decimal::Mul(parse("99999999999999.5"), parse("99999999999999.5"), r), r),
              "9999999999999900000000000000");  // 9999999999999900000000000000.25 -> whole, exact part kept
    // About 1e14 times 1e15 needs 29 digits before the point. Places can be rounded away but whole
    // digits cannot, so this fails.
    EXPECT_EQ(text(Decimal::Mul(parse("99999999999999.9"), parse("999999999999999.9"), r), r), "fail");
    // Sums align the scales exactly; a sum carried past 28 digits rounds its places away.
    EXPECT_EQ(text(Decimal::Add(parse("0.1"), parse("0.02"), r), r), "0.12");
    EXPECT_EQ(text(Decimal::Sub(parse("0.1"), parse("0.25"), r), r), "-0.15");
    EXPECT_EQ(text(Decimal::Add(parse("999999999999999999999999999.5"), parse("0.5"), r), r),
              "1000000000000000000000000000");
    EXPECT_EQ(text(Decimal::Add(parse("1000000000000000000000000000"), parse("0.5"), r), r),
              "1000000000000000000000000000");  // tie, even
    EXPECT_EQ(text(Decimal::Add(parse("1000000000000000000000000001"), parse("0.5"), r), r),
              "1000000000000000000000000002");  // tie, even
    // Quotients: exact when they end, otherwise 28 significant digits.
    EXPECT_EQ(text(Decimal::Div(parse("1"), parse("4"), r), r), "0.25");
    EXPECT_EQ(text(Decimal::Div(parse("10"), parse("3"), r), r), "3.333333333333333333333333333");
    // 1/1e-28 is 1e28, which has 29 digits and fails; 1/1e-27 in the next check has 28 and just
    // fits.
    EXPECT_EQ(text(Decimal::Div(parse("1"), parse("0.0000000000000000000000000001"), r), r), "fail");
    EXPECT_EQ(text(Decimal::Div(parse("1"), parse("0.000000000000000000000000001"), r), r),
              "1000000000000000000000000000");
    EXPECT_EQ(text(Decimal::Div(parse("7").Negated(), parse("2"), r), r), "-3.5");
    // Compares the status itself, as text() would turn it into the same "fail" as an overflow.
    EXPECT_EQ(Decimal::Div(parse("1"), parse("0.0"), r), Decimal::Status::DivisionByZero);
    // Conversions.
    EXPECT_EQ(parse("0.1").ToDouble(), 0.1);
    // This is the double nearest to 0.1, written out to 28 places, so both decimals must convert
    // to that same double.
    EXPECT_EQ(parse("0.1000000000000000055511151231").ToDouble(), 0.1);
    EXPECT_EQ(Decimal::FromInt(INT64_MIN).ToString(), "-9223372036854775808");
    int64_t whole = 0;
    EXPECT_TRUE(parse("9223372036854775807.4").RoundToInt64(whole));
    EXPECT_EQ(whole, INT64_MAX);
    // The .5 is a tie between an odd number ending in 807 and an even one ending in 808, and the
    // latter is past INT64_MAX; the .4 above rounds down and fits.
    EXPECT_FALSE(parse("9223372036854775807.5").RoundToInt64(whole));
    EXPECT_TRUE(Decimal::FromInt(INT64_MIN).RoundToInt64(whole));
    EXPECT_EQ(whole, INT64_MIN);
    EXPECT_TRUE(parse("0.4").Negated().RoundToInt64(whole));
    EXPECT_EQ(whole, 0);
}
