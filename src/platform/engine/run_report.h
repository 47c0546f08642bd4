#pragma once
// A JSON summary of the run that game code fills in and the executable writes with --report.
#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class RunReport {
  public:
    static void Set(const std::string& key, nlohmann::json value) { Doc()[key] = std::move(value); }
    static void Append(const std::string& key, nlohmann::json value) {
        auto& a = Doc()[key];
        if (!a.is_array()) a = nlohmann::json::array();
        a.push_back(std::move(value));
    }
    static nlohmann::json& Doc() {
        static nlohmann::json doc = nlohmann::json::object();
        return doc;
    }
};

}  // namespace engine
