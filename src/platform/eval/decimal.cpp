/*
 * Does decimal arithmetic on integer coefficients, using 256-bit scratch numbers so that sums and
 * products are exact before any rounding. Parsing, addition and multiplication build such a wide
 * value with its scale and hand it to Fit, the one place where they are cut to 28 digits and 28
 * places or refused. Division instead produces its quotient digit by digit in 128 bits and does
 * its own rounding. Subtraction is addition of the negated operand. Text output works directly on
 * the coefficient.
 */
#include "platform/eval/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace engine {

using u128 = Decimal::u128;

namespace {

// A 256-bit unsigned scratch number, enough for a product of two coefficients (under 10^56) and for
// parsed text before rounding. Little-endian 64-bit limbs.
struct U256 {
    uint64_t w[4] = {0, 0, 0, 0};
};

constexpr U256 FromU128(u128 v) {
    U256 r;
    r.w[0] = static_cast<uint64_t>(v);
    r.w[1] = static_cast<uint64_t>(v >> 64);
    return r;
}

// Ignores the upper two limbs, so the value must already be known to fit in 128 bits.
constexpr u128 LowU128(const U256& a) {
    return (static_cast<u128>(a.w[1]) << 64) | a.w[0];
}

constexpr bool IsZero(const U256& a) {
    return (a.w[0] | a.w[1] | a.w[2] | a.w[3]) == 0;
}

// The caller keeps the product inside 256 bits.
constexpr void MulSmall(U256& a, uint64_t m) {
    u128 carry = 0;
    for (uint64_t& limb : a.w) {
        // Cannot overflow: the largest limb times the largest m, plus a 64-bit carry, is still
        // below 2^128.
        const u128 t = static_cast<u128>(limb) * m + carry;
        limb = static_cast<uint64_t>(t);
        carry = t >> 64;
    }
}

constexpr void AddSmall(U256& a, uint64_t v) {
    for (uint64_t& limb : a.w) {
        limb += v;
        // A sum smaller than what was added has wrapped, so 1 is carried into the next limb;
        // otherwise the work is done.
        if (limb >= v) return;
        v = 1;
    }
}

uint64_t DivSmall(U256& a, uint64_t d) {
    if ((a.w[1] | a.w[2] | a.w[3]) == 0) {  // the usual case, without 128-bit division
        const uint64_t rem = a.w[0] % d;
        a.w[0] /= d;
        return rem;
    }
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
        // The remainder is below d, so each partial quotient fits in one limb.
        const u128 cur = (rem << 64) | a.w[i];
        a.w[i] = static_cast<uint64_t>(cur / d);
        rem = cur % d;
    }
    return static_cast<uint64_t>(rem);
}

int Compare(const U256& a, const U256& b) {
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

U256 Add(const U256& a, const U256& b) {
    U256 r;
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 t = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
    return r;
}

// a >= b.
U256 Sub(const U256& a, const U256& b) {
    U256 r;
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t d = a.w[i] - b.w[i] - borrow;
        // With equal limbs a pending borrow still underflows, hence the second condition.
        borrow = (a.w[i] < b.w[i] || (a.w[i] == b.w[i] && borrow)) ? 1 : 0;
        r.w[i] = d;
    }
    return r;
}

U256 Mul(u128 a, u128 b) {
    const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
    const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
    const u128 p00 = static_cast<u128>(a0) * b0, p01 = static_cast<u128>(a0) * b1;
    const u128 p10 = static_cast<u128>(a1) * b0, p11 = static_cast<u128>(a1) * b1;
    U256 r;
    r.w[0] = static_cast<uint64_t>(p00);
    // Adds three values below 2^64, so the 128-bit sum has ample room and its upper half is the
    // carry into the next limb.
    const u128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    r.w[1] = static_cast<uint64_t>(mid);
    const u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
    r.w[2] = static_cast<uint64_t>(high);
    r.w[3] = static_cast<uint64_t>((high >> 64) + (p11 >> 64));
    return r;
}

int BitLength(const U256& a) {
    for (int i = 3; i >= 0; --i)
        if (a.w[i]) return i * 64 + 64 - __builtin_clzll(a.w[i]);
    return 0;
}

constexpr std::array<uint64_t, 20> POW10_64 = [] {
    std::array<uint64_t, 20> t{};
    t[0] = 1;
    for (size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

constexpr std::array<u128, 39> POW10_128 = [] {
    std::array<u128, 39> t{};
    t[0] = 1;
    for (size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

// Ends at 10^77, the largest power of ten below 2^256.
constexpr std::array<U256, 78> POW10_256 = [] {
    std::array<U256, 78> t{};
    t[0].w[0] = 1;
    for (size_t i = 1; i < t.size(); ++i) {
        t[i] = t[i - 1];
        MulSmall(t[i], 10);
    }
    return t;
}();

constexpr u128 COEF_LIMIT = POW10_128[Decimal::MAX_DIGITS];

int Digits(const U256& a) {
    if (IsZero(a)) return 0;
    // The comparison settles the last digit. 999 and 1000 both have 10 bits, giving a guess of 3;
    // only 1000 reaches 10^3, so it gets 4 digits and 999 stays at 3.
    const int guess = BitLength(a) * 1233 >> 12;  // floor(bits * log10(2)), at most one short
    return guess + (Compare(a, POW10_256[guess]) >= 0 ? 1 : 0);
}

// Zero counts as no digits, which gives Div its full room while the quotient is still 0.
int Digits(u128 a) {
    int d = 0;
    while (d < 39 && a >= POW10_128[d])
        ++d;
    return d;
}

void MulPow10(U256& a, int k) {
    // Works in blocks of 19 because 10^19 is the largest power of ten that fits in 64 bits.
    for (; k > 0; k -= 19)
        MulSmall(a, POW10_64[std::min(k, 19)]);
}

// Drops the last k >= 1 digits, rounding to nearest with ties to even; `sticky` says that nonzero
// digits were already lost below the ones held.
void RoundOff(U256& a, int k, bool sticky) {
    // All dropped digits but the highest matter only for being nonzero. Dropping two digits from
    // 12450 gives 124 (a tie, already even), from 12350 also 124 (a tie, odd 123 goes up), and
    // from 12451 gives 125, as the lost 1 breaks the tie.
    for (int rest = k - 1; rest > 0; rest -= 19)
        sticky |= DivSmall(a, POW10_64[std::min(rest, 19)]) != 0;
    const uint64_t digit = DivSmall(a, 10);
    if (digit > 5 || (digit == 5 && (sticky || (a.w[0] & 1)))) AddSmall(a, 1);
}

}  // namespace

struct DecimalAccess {
    // Zero loses its sign here, so a negated or rounded-away value does not print as "-0".
    static Decimal Make(u128 coef, int scale, bool neg) { return Decimal(coef, scale, neg && coef != 0); }

    // Brings an exact wide result into range: at most 28 places and 28 digits.
    static Decimal::Status Fit(U256 c, int scale, bool neg, bool sticky, Decimal& out) {
        if (FitsFast(c, scale)) {
            out = Make(LowU128(c), scale, neg);
            return Decimal::Status::Ok;
        }
        // The stricter of the two limits decides. A 30-digit coefficient with scale 4 drops 2
        // digits and ends with scale 2. Only places after the point may go, so needing to drop
        // more than the scale means that the whole part is too long.
        const int drop = std::max({0, Digits(c) - Decimal::MAX_DIGITS, scale - Decimal::MAX_SCALE});
        if (drop > scale) return Decimal::Status::Overflow;
        if (drop > 0) {
            RoundOff(c, drop, sticky);
            scale -= drop;
            if (Compare(c, POW10_256[Decimal::MAX_DIGITS]) >= 0) {  // rounded up to 10^28
                if (scale == 0) return Decimal::Status::Overflow;
                // The coefficient is exactly 10^28 here, so this division loses nothing and only
                // shortens it to 28 digits.
                DivSmall(c, 10);
                --scale;
            }
        }
        out = Make(LowU128(c), scale, neg);
        return Decimal::Status::Ok;
    }

    static bool FitsFast(const U256& c, int scale) {
        return scale <= Decimal::MAX_SCALE && c.w[2] == 0 && c.w[3] == 0 && LowU128(c) < COEF_LIMIT;
    }
};

Decimal Decimal::FromInt(int64_t v) {
    const bool neg = v < 0;
    // Adding 1 before negating keeps INT64_MIN in range, since its magnitude does not fit in
    // int64_t.
    const u128 mag = neg ? static_cast<u128>(-(v + 1)) + 1 : static_cast<u128>(v);
    return Decimal(mag, 0, neg);
}

bool Decimal::Parse(const char* first, const char* last, Decimal& out) {
    uint64_t small = 0;  // the digits while they fit in 64 bits, then c
    bool wide = false;
    U256 c;
    int whole = 0, scale = 0;
    bool fraction = false, sticky = false;
    for (const char* p = first; p != last; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        if (!fraction) {
            // Leading zeros are skipped so that they do not count towards the 28 whole digits.
            if (!wide && small == 0 && digit == 0) continue;
            if (++whole > MAX_DIGITS) return false;
        } else if (scale >= 40) {  // well past the 28 places kept: only whether anything is lost counts
            // The cut-off keeps c below 10^68, well within 256 bits. Dropped digits still count in
            // rounding, as one nonzero digit turns a tie into a round up.
            sticky |= digit != 0;
            continue;
        } else {
            ++scale;
        }
        // Below 10^18 another digit cannot overflow 64 bits; longer numbers move to the slower
        // wide form.
        if (!wide && small < POW10_64[18]) {
            small = small * 10 + digit;
            continue;
        }
        if (!wide) {
            c = FromU128(small);
            wide = true;
        }
        MulSmall(c, 10);
        AddSmall(c, digit);
    }
    return DecimalAccess::Fit(wide ? c : FromU128(small), scale, false, sticky, out) == Status::Ok;
}

Decimal Decimal::Negated() const {
    return DecimalAccess::Make(coef_, scale_, !neg_);
}

Decimal::Status Decimal::Add(const Decimal& a, const Decimal& b, Decimal& out) {
    const int scale = std::max(a.scale_, b.scale_);
    U256 x = FromU128(a.coef_), y = FromU128(b.coef_);
    // Brings both to the larger scale: 1.5 + 0.25 becomes 150 + 25 = 175 with scale 2.
    // Coefficients stay below 10^56, so this is exact.
    MulPow10(x, scale - a.scale_);
    MulPow10(y, scale - b.scale_);
    if (a.neg_ == b.neg_) return DecimalAccess::Fit(::engine::Add(x, y), scale, a.neg_, false, out);
    // With opposite signs the smaller magnitude is taken from the larger, whose sign the result
    // keeps.
    if (Compare(x, y) >= 0) return DecimalAccess::Fit(::engine::Sub(x, y), scale, a.neg_, false, out);
    return DecimalAccess::Fit(::engine::Sub(y, x), scale, b.neg_, false, out);
}

Decimal::Status Decimal::Sub(const Decimal& a, const Decimal& b, Decimal& out) {
    return Add(a, b.Negated(), out);
}

Decimal::Status Decimal::Mul(const Decimal& a, const Decimal& b, Decimal& out) {
    // Scales add up and trailing zeros stay: 1.5 * 0.2 is 15 * 2 = 30 with scale 2, which prints
    // as 0.30.
    return DecimalAccess::Fit(::engine::Mul(a.coef_, b.coef_), a.scale_ + b.scale_, a.neg_ != b.neg_, false,
                              out);
}

Decimal::Status Decimal::Div(const Decimal& a, const Decimal& b, Decimal& out) {
    if (b.coef_ == 0) return Status::DivisionByZero;
    const u128 divisor = b.coef_;
    u128 q = a.coef_ / divisor, r = a.coef_ % divisor;
    // Negative when b has more places than a. 1 / 0.5 starts as 1 / 5 with scale -1; one step
    // gives quotient 2 with scale 0.
    int scale = a.scale_ - b.scale_;
    // Long division, up to ten digits a step (r < divisor < 10^28, so r * 10^10 fits): first until
    // the scale is no longer negative, then while digits remain and there is room for them.
    for (;;) {
        const int room = MAX_DIGITS - Digits(q);
        int step;
        if (scale < 0) {
            // Whole digits are still owed and there is no room left for them.
            if (room <= 0) return Status::Overflow;
            step = std::min({10, room, -scale});
        } else {
            if (r == 0 || scale >= MAX_SCALE || room <= 0) break;
            step = std::min({10, room, MAX_SCALE - scale});
        }
        const u128 rr = r * POW10_128[step];
        // Appends the next digits. For 1 / 8 the first step makes 10^10 / 8 = 1250000000 with
        // scale 10, and the zero stripping below leaves 125 with scale 3.
        q = q * POW10_128[step] + rr / divisor;
        r = rr % divisor;
        scale += step;
    }
    if (r != 0) {
        // Compares the remainder with half the divisor: above half rounds up, and an exact half
        // rounds to the even quotient.
        const u128 twice = r * 2;
        if (twice > divisor || (twice == divisor && (q & 1))) ++q;
        // Rounding up 28 nines gives 10^28, one digit too many; a place is given up for it if
        // there is one.
        if (q == COEF_LIMIT) {
            if (scale == 0) return Status::Overflow;
            q /= 10;
            --scale;
        }
    } else {
        while (scale > 0 && q % 10 == 0) {  // an exact quotient keeps no trailing zeros
            q /= 10;
            --scale;
        }
    }
    out = DecimalAccess::Make(q, scale, a.neg_ != b.neg_);
    return Status::Ok;
}

double Decimal::ToDouble() const {
    constexpr u128 EXACT = static_cast<u128>(1) << 53;
    static constexpr double POW10_D[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v;
    if (coef_ < EXACT && scale_ <= 22) {
        v = static_cast<double>(coef_) / POW10_D[scale_];  // both exact: one rounding
    } else {
        // Larger values go through text, because from_chars rounds to the nearest double in one
        // step. The sign is skipped here and put back at the end.
        char buf[40];
        char* end = ToChars(buf);
        const char* start = buf + (neg_ ? 1 : 0);
        std::from_chars(start, end, v);
    }
    return neg_ ? -v : v;
}

bool Decimal::RoundToInt64(int64_t& out) const {
    u128 mag = coef_;
    // RoundOff needs at least one digit to drop, so a whole number bypasses it.
    if (scale_ > 0) {
        U256 c = FromU128(coef_);
        RoundOff(c, scale_, false);
        mag = LowU128(c);
    }
    // The negative range reaches one further, to 2^63.
    const u128 limit = static_cast<u128>(INT64_MAX) + (neg_ ? 1 : 0);
    if (mag > limit) return false;
    if (mag == 0) {
        out = 0;
        return true;
    }
    // Subtracting 1 before the cast lets a magnitude of 2^63 become INT64_MIN without overflow.
    out = neg_ ? static_cast<int64_t>(-static_cast<int64_t>(mag - 1) - 1) : static_cast<int64_t>(mag);
    return true;
}

char* Decimal::ToChars(char* first) const {
    char digits[40];
    int n = 0;
    // Splits at 10^19 so that both halves fit the 64-bit to_chars.
    const uint64_t low = static_cast<uint64_t>(coef_ % POW10_64[19]);
    const uint64_t high = static_cast<uint64_t>(coef_ / POW10_64[19]);
    char* end = digits;
    if (high) {
        end = std::to_chars(digits, digits + 20, high).ptr;
        char tail[20];
        char* tailEnd = std::to_chars(tail, tail + 20, low).ptr;
        // Restores the zeros that the lower half lost: 10^19 + 5 prints "1", then 18 zeros, then
        // "5".
        end = std::fill_n(end, 19 - (tailEnd - tail), '0');
        end = std::copy(tail, tailEnd, end);
    } else {
        end = std::to_chars(digits, digits + 20, low).ptr;
    }
    n = static_cast<int>(end - digits);
    char* p = first;
    if (neg_) *p++ = '-';
    if (n <= scale_) {  // 0.00ddd
        *p++ = '0';
        *p++ = '.';
        // Coefficient 5 with scale 3 gets two zeros after the point: 0.005.
        p = std::fill_n(p, scale_ - n, '0');
        return std::copy(digits, end, p);
    }
    p = std::copy(digits, end - scale_, p);
    if (scale_ > 0) {
        *p++ = '.';
        p = std::copy(end - scale_, end, p);
    }
    return p;
}

std::string Decimal::ToString() const {
    char buf[40];
    return std::string(buf, ToChars(buf));
}

}  // namespace engine
