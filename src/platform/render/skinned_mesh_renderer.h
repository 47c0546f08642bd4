#pragma once
// A mesh deformed by blend-shape weights (percent, 0..100), morphed on the CPU when they change.
// Bones in this game are plain child transforms, so no skinning matrices are needed.
#include <nlohmann/json.hpp>

#include <vector>

#include "platform/engine/component.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_types.h"

namespace engine {

class SkinnedMeshRenderer : public Behaviour {
  public:
    SkinnedMeshRenderer() { MarkKind<SkinnedMeshRenderer>(); }
    MeshPtr sharedMesh;                                  // base shape with its blend shapes
    nlohmann::json materials = nlohmann::json::array();  // as MeshRenderer
    std::vector<Material> sharedMaterials;
    std::vector<float> blendWeights;  // scene setting; one per blend shape

    void Visit(FieldVisitor& v) override {
        v.Field("materials", materials, CheckMaterials);
        v.Field("blendWeights", blendWeights);
    }
    void OnCreate() override;

    float GetBlendShapeWeight(int i) const;
    void SetBlendShapeWeight(int i, float weight);
    int BlendShapeCount() const { return sharedMesh ? static_cast<int>(sharedMesh->blendShapes.size()) : 0; }
    // The mesh to draw: the morphed copy, rebuilt only when a weight or the base changed.
    MeshPtr CurrentMesh();
    const Material& MaterialFor(int submesh) const;

  private:
    MeshPtr morphed_;
    std::vector<float> appliedWeights_;
    uint64_t appliedBaseVersion_ = ~0ull;
    const Mesh* appliedBase_ = nullptr;
};

}  // namespace engine
