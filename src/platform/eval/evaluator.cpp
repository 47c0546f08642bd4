/*
 * Evaluates an arithmetic expression in one pass and rounds the outcome to a 32-bit integer. Expr
 * handles + and -, Term handles * and /, Unary handles signs, and Primary reads a number or goes
 * back to Expr for a parenthesis. Each level leaves its value in an out parameter, and Apply
 * combines two values in a kind chosen from theirs. The levels share one read position. A syntax
 * error stops the parse by returning false up the chain, while an arithmetic fault is set aside
 * until the text has proved well formed.
 */
#include "platform/eval/evaluator.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsInteger(const EvalValue& v) {
    return v.kind == EvalKind::Int32 || v.kind == EvalKind::Int64;
}

EvalValue MakeInt(int64_t v) {
    EvalValue r;
    // Picks the narrowest kind that holds the value, so a result can move back from Int64 to
    // Int32.
    r.kind = v >= INT32_MIN && v <= INT32_MAX ? EvalKind::Int32 : EvalKind::Int64;
    r.integer = v;
    return r;
}

EvalValue MakeDecimal(const Decimal& d) {
    EvalValue r;
    r.kind = EvalKind::Decimal;
    r.decimal = d;
    return r;
}

EvalValue MakeDouble(double d) {
    EvalValue r;
    r.kind = EvalKind::Double;
    r.real = d;
    return r;
}

// Not for doubles: their value sits in another field, which is not read here.
Decimal AsDecimal(const EvalValue& v) {
    return IsInteger(v) ? Decimal::FromInt(v.integer) : v.decimal;
}

double AsDouble(const EvalValue& v) {
    switch (v.kind) {
        case EvalKind::Double:
            return v.real;
        case EvalKind::Decimal:
            return v.decimal.ToDouble();
        default:
            return static_cast<double>(v.integer);
    }
}

double RoundHalfEven(double x) {
    const double down = std::floor(x);
    const double diff = x - down;  // exact
    // Ties go to the even neighbour, below zero as well: 2.5 gives 2, and -2.5 has floor -3, which
    // is odd, so it gives -2. NaN fails both tests and comes back as NaN.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0.0)) return down + 1.0;
    return down;
}

// Recursive descent that computes as it parses. A division by zero or an overflow is remembered and
// the parse goes on, so that a malformed text is reported as such whatever it computes.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text.data()), n_(text.size()) {}

    EvalResult Run() {
        SkipBlanks();
        // Blank text gets its own result with no position set, which Message recognizes.
        if (i_ == n_) {
            result_.error = EvalError::MissingOperand;
            result_.atEnd = true;
            return result_;
        }
        EvalValue v;
        if (!Expr(v)) return result_;
        SkipBlanks();
        // A complete expression was read but text remains, as in "1 2" or "1)".
        if (i_ < n_) {
            Unexpected();
            return result_;
        }
        // Checked only after the syntax, so "1/0)" is reported for its parenthesis and not for the
        // division.
        if (fault_.error != EvalError::None) return fault_;
        // Kept unrounded, so that the out-of-range message can show the actual value.
        result_.raw = v;
        if (!ToInt32(v, result_.value)) result_.error = EvalError::ResultOutOfRange;
        return result_;
    }

  private:
    void SkipBlanks() {
        while (i_ < n_ && IsBlank(s_[i_]))
            ++i_;
    }

    bool Fail(EvalError e, size_t pos) {
        result_.error = e;
        result_.position = static_cast<int>(pos);
        // A position at or past the end has no character to quote, so the symbol is 0 there.
        result_.atEnd = pos >= n_;
        result_.symbol = pos < n_ ? s_[pos] : 0;
        return false;
    }

    void Fault(EvalError e, size_t pos, EvalValue& a) {
        // The first fault wins. In "1/0/0" the first slash is reported, though the second divides
        // by zero too.
        if (fault_.error == EvalError::None) {
            fault_.error = e;
            fault_.position = static_cast<int>(pos);
            fault_.symbol = s_[pos];
        }
        a = MakeInt(0);
    }

    // Something other than an operator follows a complete operand.
    bool Unexpected() {
        const char c = s_[i_];
        // A parenthesis that matches an open one is consumed in Primary, so one that arrives here
        // has no partner.
        if (c == ')') return Fail(EvalError::UnbalancedParentheses, i_);
        if (IsDigit(c) || c == '(') return Fail(EvalError::MissingOperator, i_);
        return Fail(EvalError::UnknownSymbol, i_);
    }

    bool Expr(EvalValue& out) {
        if (!Term(out)) return false;
        for (;;) {
            SkipBlanks();
            if (i_ == n_ || (s_[i_] != '+' && s_[i_] != '-')) return true;
            const size_t at = i_++;
            EvalValue rhs;
            if (!Term(rhs)) return false;
            // Folding into out at once makes operators group to the left: 10-3-2 is (10-3)-2 = 5.
            Apply(s_[at], at, out, rhs);
        }
    }

    bool Term(EvalValue& out) {
        if (!Unary(out)) return false;
        for (;;) {
            SkipBlanks();
            if (i_ == n_ || (s_[i_] != '*' && s_[i_] != '/')) return true;
            const size_t at = i_++;
            EvalValue rhs;
            // Reads a single signed operand, so a following + or - is left to Expr. In 2+3*4 the
            // product 12 is complete before Expr adds 2.
            if (!Unary(rhs)) return false;
            Apply(s_[at], at, out, rhs);
        }
    }

    // Signs in a row are counted, not recursed into.
    bool Unary(EvalValue& out) {
        // Only the parity of the minus signs counts, so "2--3" is 5 and "2*-3" is -6. A plus sign
        // changes nothing.
        bool negate = false;
        for (;;) {
            SkipBlanks();
            if (i_ < n_ && s_[i_] == '-')
                negate = !negate;
            else if (i_ >= n_ || s_[i_] != '+')
                break;
            ++i_;
        }
        if (!Primary(out)) return false;
        if (negate) Negate(out);
        return true;
    }

    bool Primary(EvalValue& out) {
        SkipBlanks();
        if (i_ == n_) return Fail(EvalError::MissingOperand, i_);
        const char c = s_[i_];
        if (IsDigit(c)) return Number(out);
        if (c == '(') {
            const size_t open = i_++;
            // Checked before going deeper, which bounds the recursion for any input. Failing paths
            // leave the depth as it is, since the parse ends with them.
            if (++depth_ > EvalResult::MAX_NESTING) return Fail(EvalError::TooDeep, open);
            if (!Expr(out)) return false;
            SkipBlanks();
            // Points at the opening parenthesis rather than the end of the text; its symbol '('
            // later selects the "never closed" wording.
            if (i_ == n_) return Fail(EvalError::UnbalancedParentheses, open);
            if (s_[i_] != ')') return Unexpected();
            ++i_;
            --depth_;
            return true;
        }
        // Inside parentheses, as in "()" or "(1+)", an operand is missing; outside them the
        // parenthesis itself is the mistake.
        if (c == ')')
            return Fail(depth_ > 0 ? EvalError::MissingOperand : EvalError::UnbalancedParentheses, i_);
        if (c == '*' || c == '/') return Fail(EvalError::MissingOperand, i_);
        return Fail(EvalError::UnknownSymbol, i_);
    }

    // The spelling decides the kind: 2 is an integer, 2.0 a decimal and 2e0 a double. A number has
    // to start with a digit, so ".5" is refused by Primary as an unknown symbol.
    bool Number(EvalValue& out) {
        const size_t start = i_;
        while (i_ < n_ && IsDigit(s_[i_]))
            ++i_;
        const size_t wholeEnd = i_;
        bool dot = false, exponent = false;
        if (i_ < n_ && s_[i_] == '.') {
            dot = true;
            // A point needs a digit after it, so "5." is malformed.
            if (++i_ == n_ || !IsDigit(s_[i_])) return Malformed(start, '.');
            while (i_ < n_ && IsDigit(s_[i_]))
                ++i_;
        }
        // Marks the end of the digits before an exponent, which Magnitude needs to find where the
        // fraction stops.
        size_t expAt = i_;
        if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
            exponent = true;
            const char e = s_[i_++];
            if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (i_ == n_ || !IsDigit(s_[i_])) return Malformed(start, e);
            while (i_ < n_ && IsDigit(s_[i_]))
                ++i_;
        }
        const char* first = s_ + start;
        const char* last = s_ + i_;
        if (exponent) {
            double v = 0;
            const auto [ptr, ec] = std::from_chars(first, last, v);
            // from_chars reports too large and too small with the same code and leaves v alone, so
            // the text itself has to tell them apart.
            if (ec == std::errc::result_out_of_range) {
                if (Magnitude(start, wholeEnd, expAt) > 0) return Fail(EvalError::NumberTooLarge, start);
                v = 0;  // too small for a double
            }
            out = MakeDouble(v);
            return true;
        }
        if (!dot) {
            uint64_t v = 0;
            const auto [ptr, ec] = std::from_chars(first, last, v);
            // Larger integers fall through to the decimal path, which holds up to 28 digits
            // exactly.
            if (ec == std::errc() && v <= static_cast<uint64_t>(INT64_MAX)) {
                out = MakeInt(static_cast<int64_t>(v));
                return true;
            }
        }
        Decimal d;  // also an integer past 64 bits: still exact
        if (!Decimal::Parse(first, last, d)) return Fail(EvalError::NumberTooLarge, start);
        out = MakeDecimal(d);
        return true;
    }

    bool Malformed(size_t start, char what) {
        Fail(EvalError::MalformedNumber, start);
        // Replaces the character that Fail took from the start of the number, so that Message can
        // tell a bare point from an empty exponent.
        result_.symbol = what;
        return false;
    }

    // Rough decimal exponent of a double literal that from_chars could not hold: above 0 too large.
    long Magnitude(size_t start, size_t wholeEnd, size_t expAt) const {
        size_t p = start;
        while (p < wholeEnd && s_[p] == '0')
            ++p;
        long lead;
        if (p < wholeEnd) {
            // Counts the whole digits after the first nonzero one: 123 has leading exponent 2.
            lead = static_cast<long>(wholeEnd - p) - 1;
        } else {
            // With no whole part the zeros after the point count down: 0.001e400 has -3, and -3 +
            // 400 = 397 means too large. For 1e-400 the sum is -400, so the value becomes 0.
            lead = -1;
            for (size_t q = wholeEnd + 1; q < expAt && s_[q] == '0'; ++q)
                --lead;
        }
        size_t q = expAt + 1;
        const bool negative = s_[q] == '-';
        if (s_[q] == '+' || s_[q] == '-') ++q;
        long e = 0;
        // Stops adding digits once e reaches a million, so a very long exponent cannot overflow
        // it.
        for (; q < i_ && e < 1000000; ++q)
            e = e * 10 + (s_[q] - '0');
        return lead + (negative ? -e : e);
    }

    static void Negate(EvalValue& v) {
        switch (v.kind) {
            case EvalKind::Double:
                v.real = -v.real;
                break;
            case EvalKind::Decimal:
                v.decimal = v.decimal.Negated();
                break;
            default:
                // The negative of INT64_MIN does not fit in 64 bits, so it becomes a decimal.
                // Other values are classified again: 2147483648 is Int64, but its negative is
                // Int32.
                if (v.integer == INT64_MIN)
                    v = MakeDecimal(Decimal::FromInt(v.integer).Negated());
                else
                    v = MakeInt(-v.integer);
        }
    }

    void Apply(char op, size_t at, EvalValue& a, const EvalValue& b) {
        if (IsInteger(a) && IsInteger(b)) {
            if (op == '/') {
                if (b.integer == 0) return Fault(EvalError::DivisionByZero, at, a);
                // Division of two integers gives a double even when it comes out even: 7/2 is 3.5.
                // Operands beyond 2^53 may be rounded on conversion.
                a = MakeDouble(static_cast<double>(a.integer) / static_cast<double>(b.integer));
                return;
            }
            int64_t r;
            // The builtins report overflow instead of wrapping silently; r is used only when they
            // report none.
            const bool wrapped = op == '+'   ? __builtin_add_overflow(a.integer, b.integer, &r)
                                 : op == '-' ? __builtin_sub_overflow(a.integer, b.integer, &r)
                                             : __builtin_mul_overflow(a.integer, b.integer, &r);
            if (!wrapped) {
                a = MakeInt(r);
                return;
            }
            // past 64 bits: exact, as decimals
        } else if (a.kind == EvalKind::Double || b.kind == EvalKind::Double) {
            // One double operand makes the whole operation double, so a decimal operand loses its
            // exactness here.
            const double x = AsDouble(a), y = AsDouble(b);
            // Also true for negative zero, so no division yields infinity from a zero divisor.
            if (op == '/' && y == 0.0) return Fault(EvalError::DivisionByZero, at, a);
            a = MakeDouble(op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y);
            return;
        }
        // Reached when a decimal is involved and no double, or when two integers overflowed above.
        // The integer operands convert exactly.
        const Decimal x = AsDecimal(a), y = AsDecimal(b);
        Decimal r;
        const Decimal::Status status = op == '+'   ? Decimal::Add(x, y, r)
                                       : op == '-' ? Decimal::Sub(x, y, r)
                                       : op == '*' ? Decimal::Mul(x, y, r)
                                                   : Decimal::Div(x, y, r);
        if (status == Decimal::Status::DivisionByZero) return Fault(EvalError::DivisionByZero, at, a);
        if (status == Decimal::Status::Overflow) return Fault(EvalError::Overflow, at, a);
        a = MakeDecimal(r);
    }

    static bool ToInt32(const EvalValue& v, int32_t& out) {
        int64_t whole;
        switch (v.kind) {
            case EvalKind::Double: {
                // Rounded before the range check: 2147483647.4 is accepted as 2147483647, while
                // 2147483647.5 goes to the even 2147483648 and is refused.
                const double r = RoundHalfEven(v.real);
                if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;  // NaN too
                out = static_cast<int32_t>(r);
                return true;
            }
            case EvalKind::Decimal:
                if (!v.decimal.RoundToInt64(whole)) return false;
                break;
            default:
                whole = v.integer;
        }
        // Shared by integers and decimals, since fitting in 64 bits is not enough for the result.
        if (whole < INT32_MIN || whole > INT32_MAX) return false;
        out = static_cast<int32_t>(whole);
        return true;
    }

    // Points into the caller's text, which must outlive the parser.
    const char* s_;
    size_t n_;
    size_t i_ = 0;
    // Parentheses currently open; shared by the whole recursion.
    int depth_ = 0;
    EvalResult result_;
    // The first arithmetic fault, kept apart from result_ so that a later syntax error takes
    // precedence.
    EvalResult fault_;
};

std::string ValueText(const EvalValue& v) {
    switch (v.kind) {
        case EvalKind::Double: {
            char buf[32];
            // Writes the shortest text that reads back as the same double, which fits in this
            // buffer.
            return std::string(buf, std::to_chars(buf, buf + sizeof buf, v.real).ptr);
        }
        case EvalKind::Decimal:
            return v.decimal.ToString();
        default:
            return std::to_string(v.integer);
    }
}

std::string SymbolText(char c) {
    if (c > ' ' && c < 127) return fmt::format("'{}'", c);
    // Control characters, blanks and non-ASCII bytes are shown in hex. The cast keeps a negative
    // char from being printed as a negative number.
    return fmt::format("byte 0x{:02X}", static_cast<unsigned char>(c));
}

}  // namespace

EvalResult Evaluate(std::string_view text) {
    // A parser keeps its position and errors, so each evaluation gets a new one.
    return Parser(text).Run();
}

const char* EvalKindName(EvalKind kind) {
    switch (kind) {
        case EvalKind::Int32:
            return "int32";
        case EvalKind::Int64:
            return "int64";
        case EvalKind::Decimal:
            return "decimal";
        case EvalKind::Double:
            return "double";
    }
    return "?";
}

std::string EvalResult::Message() const {
    // Positions are stored from 0 and shown from 1.
    const std::string where = atEnd ? "at the end" : fmt::format("at position {}", position + 1);
    switch (error) {
        case EvalError::None:
            return {};
        case EvalError::ResultOutOfRange:
            return fmt::format("the result {} is outside the 32-bit integer range", ValueText(raw));
        case EvalError::DivisionByZero:
            return fmt::format("division by zero {}", where);
        case EvalError::UnknownSymbol:
            return fmt::format("unknown symbol {} {}", SymbolText(symbol), where);
        case EvalError::UnbalancedParentheses:
            return symbol == '(' ? fmt::format("unbalanced parentheses: '(' {} is never closed", where)
                                 : fmt::format("unbalanced parentheses: ')' {} has no '(' before it", where);
        case EvalError::MissingOperand:
            // A missing operand after some text has that text's length as its position, so 0 at
            // the end means that there was nothing to read.
            if (atEnd && position == 0) return "missing operand: the expression is empty";
            return fmt::format("missing operand {}", where);
        case EvalError::MissingOperator:
            return fmt::format("missing operator before {} {}", SymbolText(symbol), where);
        case EvalError::MalformedNumber:
            return fmt::format("malformed number {}: {}", where,
                               symbol == '.' ? "digits must follow '.'" : "the exponent has no digits");
        case EvalError::NumberTooLarge:
            return fmt::format("number too large {}", where);
        case EvalError::Overflow:
            // For an overflow the symbol is the operator that Apply was working on, not an
            // unexpected character.
            return fmt::format("decimal overflow in '{}' {}: more than {} whole digits", symbol, where,
                               Decimal::MAX_DIGITS);
        case EvalError::TooDeep:
            return fmt::format("parentheses nested deeper than {} levels {}", MAX_NESTING, where);
    }
    return {};
}

}  // namespace engine
