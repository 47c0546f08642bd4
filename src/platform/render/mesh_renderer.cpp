/*
 * Turns a JSON list of material settings into Material values and picks the one a submesh uses.
 * CheckMaterials judges the list as a scene field and stops at the first error, while OnCreate
 * builds from it through MaterialsFromJson, which logs a bad entry and carries on.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_values.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/image_loader.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer");

void MeshRenderer::OnCreate() {
    // Materials set by code beforehand win, and the JSON setting is then not read.
    if (sharedMaterials.empty()) sharedMaterials = MaterialsFromJson(materials, gameObject()->Path());
}

const Material& MeshRenderer::MaterialFor(int submesh) const {
    return MaterialForSubmesh(sharedMaterials, submesh);
}

std::vector<Material> MaterialsFromJson(const nlohmann::json& list, const std::string& where) {
    std::vector<Material> out;
    if (!list.is_array()) {
        Log::Errorf("MeshRenderer: {}: materials: expected an array", where);
        return out;
    }
    // A bad entry still adds a plain material, so later entries keep their index and with it their
    // submesh.
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(MaterialFromJson(list[i], where + ".materials[" + std::to_string(i) + "]"));
    return out;
}

bool CheckMaterials(const nlohmann::json& list, std::string& error) {
    if (!list.is_array()) return error = "expected an array", false;
    if (list.size() > kMaxMaterials)
        return error = "more than the cap of " + std::to_string(kMaxMaterials) + " materials", false;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& j = list[i];
        std::string at = "[" + std::to_string(i) + "]";
        if (!j.is_object()) return error = at + ": expected a material object", false;
        // `value` is a scratch copy whose type tells Read what to expect; an absent key passes.
        auto check = [&](const char* key, auto value) {
            auto it = j.find(key);
            if (it == j.end() || json_values::Read(*it, value, error)) return true;
            error = at + "." + key + ": " + error;
            return false;
        };
        if (!check("color", glm::vec4(0.0f)) || !check("lit", false) || !check("transparent", false) ||
            !check("doubleSided", false) || !check("texture", std::string()))
            return false;
    }
    return true;
}

// With two materials, submeshes 0, 1 and 5 get entries 0, 1 and 1, and a negative index gets entry
// 0. The reference points into `materials` unless that is empty, so it must not outlive a change
// to the vector.
const Material& MaterialForSubmesh(const std::vector<Material>& materials, int submesh) {
    static const Material kDefault{};
    if (materials.empty()) return kDefault;
    size_t i = submesh < 0 ? 0 : static_cast<size_t>(submesh);
    return materials[i < materials.size() ? i : materials.size() - 1];
}

Material MaterialFromJson(const nlohmann::json& j, const std::string& where) {
    Material m;
    if (!j.is_object()) {
        Log::Errorf("MeshRenderer: {}: expected a material object", where);
        return m;
    }
    std::string err;
    auto read = [&](const char* key, auto& out) {
        if (auto it = j.find(key); it != j.end() && !json_values::Read(*it, out, err))
            Log::Errorf("MeshRenderer: {}.{}: {}", where, key, err);
    };
    read("color", m.color);
    read("lit", m.lit);
    read("transparent", m.transparent);
    read("doubleSided", m.doubleSided);
    std::string tex;
    read("texture", tex);
    if (!tex.empty()) {
        // "Sprites/lanes" becomes "Resources/Sprites/lanes.png". An empty path skips the load and
        // leaves the material's default texture, and LoadTexture logs its own failures.
        std::string path = Assets::Path("Resources/" + tex + ".png");
        if (!path.empty()) m.texture = LoadTexture(path);
    }
    return m;
}

}  // namespace engine
