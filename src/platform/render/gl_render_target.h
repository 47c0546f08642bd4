#pragma once
// A RenderTarget backed by a GL framebuffer: RGBA8 colour texture + 24-bit depth renderbuffer.
// Deleting GL objects needs the renderer's context, so the target checks the renderer's liveness
// token first: a target outliving its renderer releases nothing (the context is gone with it).
#include "platform/render/render_target.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace engine::gfx {

class GlRenderTarget final : public RenderTarget {
  public:
    // Empty pointer and `error` when the framebuffer is incomplete.
    static std::shared_ptr<GlRenderTarget> Create(int width, int height, std::weak_ptr<void> rendererAlive,
                                                  std::string& error);
    GlRenderTarget(int width, int height, std::weak_ptr<void> rendererAlive);
    ~GlRenderTarget() override;

    GLuint Framebuffer() const { return fbo_; }

  private:
    std::weak_ptr<void> alive_;
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
};

}  // namespace engine::gfx
