#pragma once
// Floats in JSON documents whose numbers are doubles (nlohmann's default), exact both ways.
#include <charconv>
#include <cmath>

namespace engine {

// The number to store for f: its shortest text, so files read "0.1" rather than
// "0.10000000149011612". For the rare float whose shortest text, read as a double, does not round
// back to it, f's exact value instead.
inline double FloatToJsonNumber(float f) {
    char buf[32];
    char* end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return static_cast<float>(d) == f ? d : static_cast<double>(f);
}

// False when d does not round to a finite float (out of range, infinite, NaN).
inline bool JsonNumberToFloat(double d, float& out) {
    // Beyond FLT_MAX's rounding half-way point the nearest float is infinity.
    if (!(std::fabs(d) < 0x1.ffffffp127)) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace engine
