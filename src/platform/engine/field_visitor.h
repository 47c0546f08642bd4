#pragma once
// One visitor per component type serves loading, cloning and dumping: a component lists its
// fields once in Visit(), and each kind of visitor reads, writes or copies them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class Component;
class GameObject;

template <class T>
const RefType& RefTypeOf();

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, glm::vec2& v) = 0;
    virtual void Field(const char* name, glm::vec3& v) = 0;
    virtual void Field(const char* name, glm::vec4& v) = 0;  // colours: r, g, b, a
    virtual void Field(const char* name, glm::quat& v) = 0;  // euler degrees in files
    virtual void Field(const char* name, std::vector<int>& v) = 0;
    virtual void Field(const char* name, std::vector<float>& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    virtual void Field(const char* name, std::vector<glm::vec2>& v) = 0;
    virtual void Field(const char* name, std::vector<glm::vec3>& v) = 0;
    virtual void Field(const char* name, nlohmann::json& v) = 0;  // free-form data (mesh specs, materials)
    virtual void Reference(const char* name, RefBase& ref, const RefType& type) = 0;
    virtual void ReferenceList(const char* name, std::vector<RefBase>& refs, const RefType& type) = 0;

    // A number a file must give within [min, max] (layers, counts, sizes); only readers check.
    void Field(const char* name, int& v, int min, int max) { InRange(name, v, min, max); }
    void Field(const char* name, float& v, float min, float max) { InRange(name, v, min, max); }
    // Points a file must give with at most maxEntries entries, every coordinate within
    // [-maxAbs, maxAbs] (control points whose count and spread size a build). Only readers check.
    void Field(const char* name, std::vector<glm::vec3>& v, size_t maxEntries, float maxAbs) {
        InRange(name, v, maxEntries, maxAbs);
    }
    // Free-form data with its structure checked when the file is read, not when the component
    // starts: check returns false with why in error. Only readers check.
    using JsonCheck = bool (*)(const nlohmann::json& value, std::string& error);
    void Field(const char* name, nlohmann::json& v, JsonCheck check) { Checked(name, v, check); }

    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& e) {
        int i = static_cast<int>(e);
        Field(name, i);
        e = static_cast<E>(i);
    }
    template <class T>
    void Field(const char* name, Ref<T>& r) {
        Reference(name, r, RefTypeOf<T>());
    }
    template <class T>
    void Field(const char* name, RefList<T>& r) {
        ReferenceList(name, r.items, RefTypeOf<T>());
    }
    // Any value nlohmann can convert (small structs with to_json/from_json); a file's value that
    // does not convert is refused like any other bad field.
    template <class T>
    requires(!std::is_enum_v<T>) void Value(const char* name, T& v) {
        nlohmann::json j = v;
        Checked(name, j, [](const nlohmann::json& x, std::string& error) {
            try {
                (void)x.get<T>();
                return true;
            } catch (const nlohmann::json::exception& e) {
                error = e.what();
                return false;
            }
        });
        v = j.get<T>();
    }

  protected:
    virtual void InRange(const char* name, int& v, int, int) { Field(name, v); }
    virtual void InRange(const char* name, float& v, float, float) { Field(name, v); }
    virtual void InRange(const char* name, std::vector<glm::vec3>& v, size_t, float) { Field(name, v); }
    virtual void Checked(const char* name, nlohmann::json& v, JsonCheck) { Field(name, v); }
};

}  // namespace engine
