#pragma once
// A box collider ("BoxCollider"): size and centre in the object's local frame.
#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};

    void Visit(FieldVisitor& v) override;

  protected:
    std::optional<ColliderShape> Shape() const override;
};

}  // namespace engine
