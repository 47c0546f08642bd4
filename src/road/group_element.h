#pragma once
// A container element that also places the elements below it; groups nest, and a nested
// group's distance counts from its parent group's.
#include "road/element.h"

namespace RoadCreator {

class GroupElement : public Element {
  public:
    // UpdatePosition of every active element below, the group itself first, depth-first.
    void Init() override;
    void OnHit(engine::GameObject*) override {}
    // Position of the last element below in depth-first order; the group's own without any.
    float GetLength() const;
};

}  // namespace RoadCreator
