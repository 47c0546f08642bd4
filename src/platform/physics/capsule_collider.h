#pragma once
// A capsule collider ("CapsuleCollider") along the object's local y; height includes both caps.
#include "platform/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;

    void Visit(FieldVisitor& v) override;

  protected:
    std::optional<ColliderShape> Shape() const override;
};

}  // namespace engine
