/*
 * Keeps each component record once, under its name, with a second map from C++ type to name. A
 * lookup by type therefore takes two steps. Registering a name again replaces its record.
 */
#include "platform/engine/type_registry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Registry {
    std::map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, std::string> byType;
};
Registry& Reg() {
    // Built on first use, so static initializers in other source files can register whatever order
    // they run in.
    static Registry r;
    return r;
}
}  // namespace

void TypeRegistry::Register(ComponentType type) {
    Reg().byType.insert_or_assign(type.type, type.name);
    // Copied out first, because the record that holds the key is moved in the same call.
    std::string name = type.name;
    Reg().byName.insert_or_assign(name, std::move(type));
}

const ComponentType* TypeRegistry::Find(const std::string& name) {
    auto it = Reg().byName.find(name);
    return it == Reg().byName.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
    auto it = Reg().byType.find(type);
    return it == Reg().byType.end() ? nullptr : Find(it->second);
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [k, v] : Reg().byName)
        out.push_back(k);
    return out;
}

}  // namespace engine
