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
    if (!sharedMaterials.empty()) return;
    if (!materials.is_array()) {
        Log::Errorf("MeshRenderer: {}: materials: expected an array", gameObject()->Path());
        return;
    }
    for (size_t i = 0; i < materials.size(); ++i)
        sharedMaterials.push_back(
            MaterialFromJson(materials[i], gameObject()->Path() + ".materials[" + std::to_string(i) + "]"));
}

const Material& MeshRenderer::MaterialFor(int submesh) const {
    static const Material kDefault{};
    if (sharedMaterials.empty()) return kDefault;
    size_t i = static_cast<size_t>(submesh);
    return sharedMaterials[i < sharedMaterials.size() ? i : sharedMaterials.size() - 1];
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
        std::string path = Assets::Path("Resources/" + tex + ".png");
        if (!path.empty()) m.texture = LoadTexture(path);
    }
    return m;
}

}  // namespace engine
