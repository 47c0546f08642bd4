#pragma once
// A static triangle-mesh collider ("MeshCollider"): its own sharedMesh if code set one, else the
// object's MeshFilter mesh. Until a mesh is there it waits out of the world. A new mesh, or a
// MarkChanged one, is rebuilt at the next fixed step. Never a rigid body.
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshCollider : public Collider {
  public:
    MeshPtr sharedMesh;  // code only; scene files use the MeshFilter's

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;

  protected:
    std::optional<ColliderShape> Shape() const override;
    bool CanBeBody() const override { return false; }
};

}  // namespace engine
