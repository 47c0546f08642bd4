#pragma once
// Component types by the names scene files use.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
};

class TypeRegistry {
  public:
    static void Register(ComponentType type);
    static const ComponentType* Find(const std::string& name);
    static const ComponentType* Find(std::type_index type);
    static std::vector<std::string> Names();
};

template <class T>
bool RegisterComponent(const char* name) {
    TypeRegistry::Register(
        {name, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); }});
    return true;
}

}  // namespace engine

// Registers a component type under its scene-file name, at start-up.
#define ENGINE_REGISTER_COMPONENT(Type, Name) \
    static const bool kRegistered_##Type [[maybe_unused]] = ::engine::RegisterComponent<Type>(Name)
