/*
 * Loads visited fields from one JSON object, so a type lists its fields once and this class does
 * the looking up, checking and storing. Each overload looks its name up with Take, reads the value
 * found and either stores it or hands the reason to the derived class through Fail. A refused
 * value leaves the field as it was, and the visit goes on to the next field. Since seen fills up
 * during the visit, it can be compared with the object's keys only after Visit has returned.
 */
#pragma once
// Reads a component's or asset's fields from a JSON object of {"field": value}: the one
// reading of plain values that scene files, prefab overrides and configuration assets share.
// Fields missing from the object keep their values; what each reader does with a bad value
// and with references is its own.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>

#include "platform/engine/field_visitor.h"
#include "platform/engine/json_values.h"

namespace engine {

class JsonFieldReader : public FieldVisitor {
  public:
    explicit JsonFieldReader(const nlohmann::json& fields) : fields_(fields) {}

    // Every field name the visited type listed, so callers can name the keys nobody took.
    std::set<std::string> seen;

    void Field(const char* n, bool& v) override { Simple(n, v); }
    void Field(const char* n, int& v) override { Simple(n, v); }
    void Field(const char* n, float& v) override { Simple(n, v); }
    void Field(const char* n, std::string& v) override { Simple(n, v); }
    void Field(const char* n, glm::vec2& v) override { Simple(n, v); }
    void Field(const char* n, glm::vec3& v) override { Simple(n, v); }
    void Field(const char* n, glm::vec4& v) override { Simple(n, v); }
    void Field(const char* n, glm::quat& v) override { Simple(n, v); }
    void Field(const char* n, std::vector<int>& v) override { List(n, v); }
    void Field(const char* n, std::vector<float>& v) override { List(n, v); }
    void Field(const char* n, std::vector<std::string>& v) override { List(n, v); }
    void Field(const char* n, std::vector<glm::vec2>& v) override { List(n, v); }
    void Field(const char* n, std::vector<glm::vec3>& v) override { List(n, v); }
    // Copied as it stands with no check of its shape, so a JSON null is stored too.
    void Field(const char* n, nlohmann::json& v) override {
        if (const nlohmann::json* j = Take(n)) v = *j;
    }

  protected:
    virtual void Fail(const char* name, const std::string& error) = 0;

    void InRange(const char* n, int& v, int min, int max) override { Ranged(n, v, min, max); }
    void InRange(const char* n, float& v, float min, float max) override { Ranged(n, v, min, max); }
    void InRange(const char* n, std::vector<glm::vec3>& v, size_t maxEntries, float maxAbs) override {
        const nlohmann::json* j = Take(n);
        if (!j) return;
        // The field's own cap is tested before an entry is read; ReadList then applies its general
        // cap as well.
        if (j->is_array() && j->size() > maxEntries) {
            Fail(n, fmt::format("holds {} entries, more than the cap of {}", j->size(), maxEntries));
            return;
        }
        std::string err;
        // Read into a temporary so that a bad coordinate in a late entry cannot leave v half
        // replaced.
        std::vector<glm::vec3> read;
        if (!json_values::ReadList(*j, read, err)) {
            Fail(n, err);
            return;
        }
        // Both bounds are inclusive: with maxAbs 100, -100 passes and 100.5 is refused. The test
        // is negated so that a NaN, for which comparisons are false, would be refused too.
        for (size_t i = 0; i < read.size(); ++i)
            for (int k = 0; k < 3; ++k)
                if (!(std::fabs(read[i][k]) <= maxAbs)) {
                    Fail(n, fmt::format("[{}]: expected coordinates from {} to {}", i, -maxAbs, maxAbs));
                    return;
                }
        v = std::move(read);
    }
    void Checked(const char* n, nlohmann::json& v, JsonCheck check) override {
        std::string err;
        if (const nlohmann::json* j = Take(n)) {
            if (check(*j, err))
                v = *j;
            else
                Fail(n, err);
        }
    }

    const nlohmann::json* Take(const char* n) {
        // Recorded before the lookup, so seen holds the names the type knows, whether or not the
        // JSON gave them.
        seen.insert(n);
        auto it = fields_.find(n);
        return it == fields_.end() ? nullptr : &*it;
    }

  private:
    template <class T>
    void Simple(const char* n, T& v) {
        std::string err;
        if (const nlohmann::json* j = Take(n); j && !json_values::Read(*j, v, err)) Fail(n, err);
    }
    template <class T>
    void Ranged(const char* n, T& v, T min, T max) {
        std::string err;
        // Works on a copy, so a value that reads well but lies outside the limits does not reach
        // v: with 0 to 31, a 32 calls Fail and v stays.
        T read = v;
        if (const nlohmann::json* j = Take(n); j && json_values::Read(*j, read, err)) {
            if (read >= min && read <= max)
                v = read;
            else
                Fail(n, fmt::format("expected {} to {}", min, max));
        } else if (j) {
            // j is set here only when the value was present but unreadable; a missing field passes
            // silently.
            Fail(n, err);
        }
    }
    template <class T>
    void List(const char* n, std::vector<T>& v) {
        std::string err;
        // A list in the JSON replaces the whole vector; nothing is merged by index.
        if (const nlohmann::json* j = Take(n); j && !json_values::ReadList(*j, v, err)) Fail(n, err);
    }

    // Held by reference, so the JSON object must outlive the reader.
    const nlohmann::json& fields_;
};

}  // namespace engine
