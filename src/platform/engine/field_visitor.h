#pragma once
// One visitor per component type serves loading, cloning and dumping: a component lists its
// fields once in Visit(), and each kind of visitor reads, writes or copies them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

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
    // Any value nlohmann can convert (small structs with to_json/from_json).
    template <class T>
    requires(!std::is_enum_v<T>) void Value(const char* name, T& v) {
        nlohmann::json j = v;
        Field(name, j);
        v = j.get<T>();
    }
};

}  // namespace engine
