#pragma once
// An offscreen colour + depth surface made by a Renderer. Cameras draw into it (CameraParams::target);
// its colour texture then draws like any texture, e.g. a UI quad showing a 3D preview.
#include "platform/render/render_types.h"

#include <memory>

namespace engine {

class RenderTarget {
  public:
    RenderTarget(int width, int height);
    virtual ~RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels stay empty; read them back with Renderer::ReadPixels(target, ...).
    const TexturePtr& ColorTexture() const { return color_; }

  private:
    int width_;
    int height_;
    TexturePtr color_;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace engine
