#pragma once
// Draws the object's MeshFilter mesh, one material per submesh (the last one repeats).
// Materials in scene files: [{"color": "#3a7bd5", "lit": true, "transparent": false,
//   "doubleSided": false, "texture": "Sprites/lanes"}] (texture: an image under Resources, optional).
#include <nlohmann/json.hpp>

#include <vector>

#include "platform/engine/component.h"
#include "platform/render/render_types.h"

namespace engine {

// A file's material list, refused when read (not when the renderer starts); at most
// kMaxMaterials entries.
inline constexpr size_t kMaxMaterials = 64;
bool CheckMaterials(const nlohmann::json& list, std::string& error);

class MeshRenderer : public Behaviour {
  public:
    MeshRenderer() { MarkKind<MeshRenderer>(); }
    nlohmann::json materials = nlohmann::json::array();  // scene setting
    std::vector<Material> sharedMaterials;               // built from the setting, or set by code
    int sortKey = 0;

    void Visit(FieldVisitor& v) override {
        v.Field("materials", materials, CheckMaterials);
        v.Field("sortKey", sortKey);
    }
    void OnCreate() override;
    const Material& MaterialFor(int submesh) const;
};

Material MaterialFromJson(const nlohmann::json& j, const std::string& where);
// A renderer's material list from its scene setting (errors name 'where').
std::vector<Material> MaterialsFromJson(const nlohmann::json& list, const std::string& where);
// The material of a submesh: one per submesh, the last repeating; a plain one when there is none.
const Material& MaterialForSubmesh(const std::vector<Material>& materials, int submesh);

}  // namespace engine
