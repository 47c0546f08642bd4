#pragma once
// How vectors, colours and rotations are spelled in scene and asset files.
//   vec3: [x, y, z]        colour: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa"
//   rotation: [x, y, z] euler degrees, or [x, y, z, w] quaternion
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/engine/asset_json.h"

namespace engine::json_values {

// Each returns false (and leaves out untouched) when j has the wrong shape; why goes to error.
bool Read(const nlohmann::json& j, bool& out, std::string& error);
bool Read(const nlohmann::json& j, int& out, std::string& error);
bool Read(const nlohmann::json& j, float& out, std::string& error);
bool Read(const nlohmann::json& j, std::string& out, std::string& error);
bool Read(const nlohmann::json& j, glm::vec2& out, std::string& error);
bool Read(const nlohmann::json& j, glm::vec3& out, std::string& error);
bool Read(const nlohmann::json& j, glm::vec4& out, std::string& error);
bool Read(const nlohmann::json& j, glm::quat& out, std::string& error);

nlohmann::json Write(const glm::vec2& v);
nlohmann::json Write(const glm::vec3& v);
nlohmann::json Write(const glm::vec4& v);
nlohmann::json Write(const glm::quat& q);  // euler degrees

template <class T>
bool ReadList(const nlohmann::json& j, std::vector<T>& out, std::string& error) {
    if (!j.is_array()) {
        error = "expected an array";
        return false;
    }
    if (j.size() > asset_json::kMaxListEntries) {
        error = asset_json::TooManyEntries(j.size());
        return false;
    }
    std::vector<T> tmp(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        if (!Read(j[i], tmp[i], error)) {
            error = "[" + std::to_string(i) + "]: " + error;
            return false;
        }
    out = std::move(tmp);
    return true;
}

}  // namespace engine::json_values
