#pragma once
// Draws every mesh below its object see-through where it covers the upper part of the view: a
// body that grows past the top of a follow camera's frame lets the road ahead show through it
// instead of hiding it. Set on the materials when the component starts, after the meshes below
// have made theirs (a body swapped in at creation included).
#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace engine {

class SeeThrough : public Behaviour {
  public:
    float alpha = 0.3f;  // opacity above the band
    // Fractions of the view's height from its top: opaque below `from`, `alpha` above `to`.
    float from = 0.45f;
    float to = 0.3f;

    void Visit(FieldVisitor& v) override;
    void OnStart() override;
    // Sets the fade on the materials of every mesh renderer below the object, inactive ones too.
    void Apply();
};

}  // namespace engine
