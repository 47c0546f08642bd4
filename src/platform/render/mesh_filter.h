#pragma once
// The mesh an object shows: set by code (the road builds its own), or made from a shape description in
// the scene file: {"shape": "box"|"roundedBox"|"cylinder"|"cone"|"sphere"|"capsule"|"quad", ...sizes,
// "offset": [x, y, z] (moves the shape off the object's origin), "blendShapes": [...]}.
#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
  public:
    MeshFilter() { MarkKind<MeshFilter>(); }
    MeshPtr sharedMesh;
    nlohmann::json shape;  // scene setting; empty when the mesh comes from code

    void Visit(FieldVisitor& v) override { v.Field("shape", shape, CheckShape); }
    void OnCreate() override;

    // A file's description is refused when read, so it never fails (or exhausts memory) later.
    static constexpr int kMaxSegments = 128;  // segments, rings
    static constexpr size_t kMaxBlendShapes = 8;
    static bool CheckShape(const nlohmann::json& shape, std::string& error);
};

// Builds a generator mesh from a shape description; empty (with an error line naming 'where') if bad.
// Equal descriptions share one mesh (so the renderer can instance them): never edit a generator mesh
// in place; copy it first (SkinnedMeshRenderer morphs a copy).
MeshPtr MeshFromShape(const nlohmann::json& shape, const std::string& where);

}  // namespace engine
