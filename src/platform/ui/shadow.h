#pragma once
// Draws the object's image or label once more underneath, offset and in one colour: the drop
// shadow under big buttons and numbers.
#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace engine {

class Shadow : public Behaviour {
  public:
    Shadow() { MarkKind<Shadow>(); }
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};  // its alpha multiplies the element's
    glm::vec2 effectDistance{4.0f, -4.0f};          // canvas units, y up

    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
