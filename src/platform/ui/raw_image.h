#pragma once
// Shows any texture as is: a texture set by code, an image under Resources, or what a camera
// draws into its offscreen target (the shop's 3D preview). Nothing is drawn while a camera it
// follows has no target yet, so no white flash precedes the first preview frame.
//   {"type": "RawImage", "sourceCamera": "../PreviewCamera"}
#include <string>

#include "platform/engine/object.h"
#include "platform/render/render_types.h"
#include "platform/ui/graphic.h"

namespace engine {

class Camera;

class RawImage : public Graphic {
  public:
    TexturePtr texture;                        // set by code; wins over the two below
    std::string texturePath;                   // under Resources, without ".png"
    Ref<Camera> sourceCamera;                  // its targetTexture's colour
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y (from the top-left), width, height shown

    void Visit(FieldVisitor& v) override;
    void Populate(UiDrawContext& ctx, const UiRect& rect) override;
    // What it would draw now; empty for a plain colour or a camera without a target.
    TexturePtr CurrentTexture() const;
};

}  // namespace engine
