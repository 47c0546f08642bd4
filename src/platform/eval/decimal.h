#pragma once
// Exact decimal numbers for the expression evaluator: value = ±coefficient / 10^scale, with a
// coefficient of at most 28 decimal digits and a scale of 0 to 28 (a 96-bit decimal, limited in
// digits rather than bits). An operation whose exact result fits is exact. Otherwise the result is
// rounded, ties to even, to 28 significant digits and at most 28 places; only a result whose whole
// part needs more than 28 digits fails (Overflow). A quotient that does not end is rounded the same
// way, so 1/3 is 0.3333333333333333333333333333. Nothing allocates.
#include <cstdint>
#include <string>

namespace engine {

class Decimal {
  public:
    __extension__ typedef unsigned __int128 u128;

    static constexpr int MAX_DIGITS = 28;
    static constexpr int MAX_SCALE = 28;

    enum class Status { Ok, Overflow, DivisionByZero };

    constexpr Decimal() = default;
    static Decimal FromInt(int64_t v);

    // Digits with at most one ".", nothing else (the caller has checked the form). Fraction digits
    // beyond 28 places are rounded off; false when the whole part has more than 28 digits.
    static bool Parse(const char* first, const char* last, Decimal& out);

    static Status Add(const Decimal& a, const Decimal& b, Decimal& out);
    static Status Sub(const Decimal& a, const Decimal& b, Decimal& out);
    static Status Mul(const Decimal& a, const Decimal& b, Decimal& out);
    static Status Div(const Decimal& a, const Decimal& b, Decimal& out);
    Decimal Negated() const;

    // The nearest double (correctly rounded).
    double ToDouble() const;
    // Rounds to a whole number, ties to even; false when that leaves the 64-bit range.
    bool RoundToInt64(int64_t& out) const;

    // Writes the value ("-12.50": every place of the scale) and returns the end; needs 31 chars.
    char* ToChars(char* first) const;
    std::string ToString() const;

    u128 Coefficient() const { return coef_; }
    int Scale() const { return scale_; }
    bool Negative() const { return neg_; }
    bool IsZero() const { return coef_ == 0; }

  private:
    Decimal(u128 coef, int scale, bool neg) : coef_(coef), scale_(static_cast<uint8_t>(scale)), neg_(neg) {}
    friend struct DecimalAccess;

    u128 coef_ = 0;
    uint8_t scale_ = 0;
    bool neg_ = false;
};

}  // namespace engine
