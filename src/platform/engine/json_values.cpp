#include "platform/engine/json_values.h"

#include <cstdlib>

#include "platform/engine/math.h"

namespace engine::json_values {
namespace {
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
        out[i] = j[i].get<float>();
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
    if (j.is_number_integer()) {
        out = j.get<int>();
        return true;
    }
    if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int>(j.get<double>()))) {
        out = static_cast<int>(j.get<double>());
        return true;
    }
    error = "expected a whole number";
    return false;
}
bool Read(const nlohmann::json& j, float& out, std::string& error) {
    if (!j.is_number()) return error = "expected a number", false;
    out = j.get<float>();
    return true;
}
bool Read(const nlohmann::json& j, std::string& out, std::string& error) {
    if (!j.is_string()) return error = "expected a string", false;
    out = j.get<std::string>();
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
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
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
    float f[4] = {0, 0, 0, 1};
    if (!Floats(j, f, 3, 4, error)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
bool Read(const nlohmann::json& j, glm::quat& out, std::string& error) {
    float f[4];
    if (!Floats(j, f, 3, 4, error)) return false;
    if (j.size() == 3)
        out = EulerDegrees({f[0], f[1], f[2]});
    else
        out = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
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
nlohmann::json Write(const glm::quat& q) {
    return Write(ToEulerDegrees(q));
}

}  // namespace engine::json_values
