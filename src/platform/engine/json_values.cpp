/*
 * Converts single JSON values to engine types and writes vectors and rotations back. Each Read
 * tests type and range before it assigns out, so after a false the caller still has its old value
 * and error holds the reason. Float reads go through FloatRange, and the array forms use Floats to
 * fill a local buffer that is copied out only once complete. Rotations lean on the Euler
 * conversions of the math code in both directions.
 */
#include "platform/engine/json_values.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/engine/asset_json.h"
#include "platform/engine/math.h"

namespace engine::json_values {
namespace {
// A double that converts to float without overflow (the conversion is undefined otherwise).
bool FloatRange(const nlohmann::json& j, float& out) {
    // Checked while still a double: 1e39 is finite here but above FLT_MAX, so it is refused.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}
const char* const kFloatRange = "expected a number within float range (about 3.4e38)";

// out needs room for maxN floats. Entries past the array's size keep what the caller put there,
// and a failure may come after some were written, so callers pass a local buffer.
bool Floats(const nlohmann::json& j, float* out, size_t minN, size_t maxN, std::string& error) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        error = minN == maxN ? "expected an array of " + std::to_string(minN) + " numbers"
                             : "expected an array of " + std::to_string(minN) + " to " +
                                   std::to_string(maxN) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            error = "expected numbers in the array";
            return false;
        }
        if (!FloatRange(j[i], out[i])) {
            error = "[" + std::to_string(i) + "]: " + kFloatRange;
            return false;
        }
    }
    return true;
}
}  // namespace

bool Read(const nlohmann::json& j, bool& out, std::string& error) {
    if (!j.is_boolean()) return error = "expected true or false", false;
    out = j.get<bool>();
    return true;
}
bool Read(const nlohmann::json& j, int& out, std::string& error) {
    // Range first: a get<int>() of 4294967296 wraps to 0, a valid layer.
    bool inRange = false;
    // Unsigned comes first because is_number_integer is also true for unsigned values, and
    // 18446744073709551615 read as int64_t would turn into -1.
    if (j.is_number_unsigned()) {
        inRange = j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    } else if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        inRange = v >= INT_MIN && v <= INT_MAX;
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 passes and 3.5 does not. Infinity equals its own trunc, so it needs the separate
        // isfinite test.
        if (d != std::trunc(d) || !std::isfinite(d)) return error = "expected a whole number", false;
        inRange = d >= static_cast<double>(INT_MIN) && d <= static_cast<double>(INT_MAX);
    } else {
        return error = "expected a whole number", false;
    }
    if (!inRange) return error = "expected a whole number from -2147483648 to 2147483647", false;
    // The range test above has to come first: converting a double that does not fit an int is
    // undefined.
    out = j.is_number_float() ? static_cast<int>(j.get<double>()) : static_cast<int>(j.get<int64_t>());
    return true;
}
bool Read(const nlohmann::json& j, float& out, std::string& error) {
    if (!j.is_number()) return error = "expected a number", false;
    if (!FloatRange(j, out)) return error = kFloatRange, false;
    return true;
}
bool Read(const nlohmann::json& j, std::string& out, std::string& error) {
    if (!j.is_string()) return error = "expected a string", false;
    // Taken by reference so that an overlong string is refused before it is copied; the cap counts
    // bytes, not characters.
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() > asset_json::kMaxStringBytes) return error = asset_json::TooLong(s.size()), false;
    out = s;
    return true;
}
bool Read(const nlohmann::json& j, glm::vec2& out, std::string& error) {
    float f[2];
    if (!Floats(j, f, 2, 2, error)) return false;
    out = {f[0], f[1]};
    return true;
}
bool Read(const nlohmann::json& j, glm::vec3& out, std::string& error) {
    float f[3];
    if (!Floats(j, f, 3, 3, error)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}
bool Read(const nlohmann::json& j, glm::vec4& out, std::string& error) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Takes an unsigned char because isxdigit is undefined for negative values, which plain
        // char can hold for non-ASCII bytes.
        auto hex = [](unsigned char c) { return std::isxdigit(c) != 0; };
        // strtoul alone would take a sign or spaces
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), hex)) {
            unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
            {
                // Six digits get an opaque alpha: "#ff8000" reads as 0xff8000, becomes 0xff8000ff
                // and gives about (1, 0.502, 0, 1).
                if (s.size() == 7) v = (v << 8) | 0xffu;
                out = {static_cast<float>((v >> 24) & 0xff) / 255.0f,
                       static_cast<float>((v >> 16) & 0xff) / 255.0f,
                       static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
                return true;
            }
        }
        error = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        return false;
    }
    // The preset 1 is the alpha of a three-number colour. Array components are not clamped, so [2,
    // 0, 0] keeps its 2.
    float f[4] = {0, 0, 0, 1};
    if (!Floats(j, f, 3, 4, error)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
bool Read(const nlohmann::json& j, glm::quat& out, std::string& error) {
    float f[4];
    if (!Floats(j, f, 3, 4, error)) return false;
    // Three numbers are Euler angles and f[3] stays unread. Four are x, y, z, w in the file while
    // the glm constructor takes w first. The squared length must be positive and finite before
    // normalizing: four zeros fail, and so does a component of 1e20, whose square overflows a
    // float.
    if (j.size() == 3)
        out = EulerDegrees({f[0], f[1], f[2]});
    else if (glm::quat q(f[3], f[0], f[1], f[2]); glm::dot(q, q) > 0.0f && std::isfinite(glm::dot(q, q)))
        out = glm::normalize(q);
    else
        return error = "expected a quaternion of non-zero length", false;
    return true;
}

nlohmann::json Write(const glm::vec2& v) {
    return {v.x, v.y};
}
nlohmann::json Write(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
nlohmann::json Write(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}
// Written as three angles, which Read takes back through its three-number branch.
nlohmann::json Write(const glm::quat& q) {
    return Write(ToEulerDegrees(q));
}

}  // namespace engine::json_values
