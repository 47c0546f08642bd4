#pragma once
// A JSON summary of the run that game code fills in and the executable writes with --report.
// Lists (the levels, screens and adverts of a run) are kept entry by entry as compact JSON text, a
// few dozen bytes each where a parsed entry is a tree of nodes ten times that, so a run of
// thousands of levels keeps a small report.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class RunReport {
  public:
    static void Set(const std::string& key, nlohmann::json value) { Doc()[key] = std::move(value); }
    static void Append(const std::string& key, const nlohmann::json& value) {
        Lists()[key].push_back(value.dump());
    }
    static size_t Count(const std::string& key) {
        auto it = Lists().find(key);
        return it == Lists().end() ? 0 : it->second.size();
    }
    // The list under `key`, parsed (an empty array when nothing was appended).
    static nlohmann::json List(const std::string& key) {
        nlohmann::json list = nlohmann::json::array();
        if (auto it = Lists().find(key); it != Lists().end())
            for (const std::string& text : it->second)
                list.push_back(nlohmann::json::parse(text));
        return list;
    }
    static void Clear(const std::string& key) {
        Doc().erase(key);
        Lists().erase(key);
    }
    // What Set stored.
    static nlohmann::json& Doc() {
        static nlohmann::json doc = nlohmann::json::object();
        return doc;
    }
    // The whole report: what Set stored, and every list.
    static nlohmann::json Full() {
        nlohmann::json full = Doc();
        for (const auto& [key, entries] : Lists())
            full[key] = List(key);
        return full;
    }

  private:
    static std::map<std::string, std::vector<std::string>>& Lists() {
        static std::map<std::string, std::vector<std::string>> lists;
        return lists;
    }
};

}  // namespace engine
