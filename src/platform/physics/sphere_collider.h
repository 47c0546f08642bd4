#pragma once
// A sphere collider ("SphereCollider"); the radius follows the transform's largest scale.
#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    void Visit(FieldVisitor& v) override;

  protected:
    std::optional<ColliderShape> Shape() const override;
};

}  // namespace engine
