#pragma once
// Text standing in the 3D world (the numbers on the gates): white bold with an outline by
// default, facing -z, so a viewer behind it looking along +z reads it.
#include <string>

#include "platform/engine/component.h"
#include "platform/render/mesh.h"
#include "platform/render/render_types.h"

namespace engine {

class TextMesh : public Behaviour {
  public:
    TextMesh() { MarkKind<TextMesh>(); }
    std::string text;
    float fontSize = 1.0f;  // em height in world units
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 4.0f;  // atlas pixels (below 8)
    int alignment = 4;          // 0..8: top-left .. bottom-right, 4 = centre
    int sortKey = 0;            // as MeshRenderer's: higher draws later (over other blended items)

    void Visit(FieldVisitor& v) override;
    void SetText(const std::string& t) { text = t; }
    MeshPtr CurrentMesh();  // rebuilt when text, size or alignment changed
    Material CurrentMaterial() const;

  private:
    MeshPtr mesh_;
    std::string builtText_;
    float builtSize_ = -1.0f;
    int builtAlignment_ = -1;
};

}  // namespace engine
