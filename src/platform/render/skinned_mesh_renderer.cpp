/*
 * Supplies the mesh and materials to draw for a shape that blend weights deform. OnCreate fills in
 * what was not set beforehand, the weight setters only record numbers, and CurrentMesh does the
 * morphing when it is next asked for the mesh.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/blend_shapes.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer, "SkinnedMeshRenderer");

void SkinnedMeshRenderer::OnCreate() {
    if (!sharedMesh)
        if (auto* f = GetComponent<MeshFilter>()) sharedMesh = f->sharedMesh;
    // Materials already set from code win over the JSON ones.
    if (sharedMaterials.empty() && materials.is_array())
        for (size_t i = 0; i < materials.size(); ++i)
            sharedMaterials.push_back(MaterialFromJson(
                materials[i], gameObject()->Path() + ".materials[" + std::to_string(i) + "]"));
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int i) const {
    return i >= 0 && static_cast<size_t>(i) < blendWeights.size() ? blendWeights[static_cast<size_t>(i)]
                                                                  : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int i, float weight) {
    if (i < 0) return;
    // Skipped indices get weight 0: setting index 2 on an empty list gives 0, 0, weight.
    if (static_cast<size_t>(i) >= blendWeights.size()) blendWeights.resize(static_cast<size_t>(i) + 1, 0.0f);
    blendWeights[static_cast<size_t>(i)] = weight;
}

MeshPtr SkinnedMeshRenderer::CurrentMesh() {
    if (!sharedMesh) return nullptr;
    if (sharedMesh->blendShapes.empty()) return sharedMesh;
    if (!morphed_) morphed_ = std::make_shared<Mesh>();
    // The pointer catches a swapped base mesh and the version an edit in place. The first call
    // always morphs, as appliedBase_ starts null.
    if (appliedWeights_ != blendWeights || appliedBase_ != sharedMesh.get() ||
        appliedBaseVersion_ != sharedMesh->version) {
        ApplyBlendShapes(*sharedMesh, blendWeights, *morphed_);
        appliedWeights_ = blendWeights;
        appliedBase_ = sharedMesh.get();
        appliedBaseVersion_ = sharedMesh->version;
    }
    return morphed_;
}

const Material& SkinnedMeshRenderer::MaterialFor(int submesh) const {
    return MaterialForSubmesh(sharedMaterials, submesh);
}

}  // namespace engine
