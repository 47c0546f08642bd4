#pragma once
// Clips everything below the object to its rect, for drawing and for the pointer alike (a
// scroll view's viewport). A turned rect clips to its screen-aligned bounds.
#include "platform/engine/component.h"

namespace engine {

class RectMask2D : public Behaviour {
  public:
    RectMask2D() { MarkKind<RectMask2D>(); }
};

}  // namespace engine
