/*
 * Builds and frees the GL objects behind an off-screen render target. Create makes colour texture,
 * depth buffer and framebuffer in turn and publishes the texture's GL name only once the
 * framebuffer is complete. The names start at 0, so the destructor can also clean up a target that
 * was only partly built.
 */
#include "platform/render/gl_render_target.h"

#include "platform/render/gl_texture_cache.h"

#include <fmt/format.h>

namespace engine::gfx {

// Makes no GL objects; Create does that afterwards. It is public because make_shared has to call
// it.
GlRenderTarget::GlRenderTarget(int width, int height, std::weak_ptr<void> rendererAlive)
    : RenderTarget(width, height), alive_(std::move(rendererAlive)) {}

std::shared_ptr<GlRenderTarget> GlRenderTarget::Create(int width, int height,
                                                       std::weak_ptr<void> rendererAlive,
                                                       std::string& error) {
    auto rt = std::make_shared<GlRenderTarget>(width, height, std::move(rendererAlive));
    glGenTextures(1, &rt->color_);
    glBindTexture(GL_TEXTURE_2D, rt->color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetTextureParameters(TextureFormat::RGBA8, TextureFilter::Linear, false);
    glGenRenderbuffers(1, &rt->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &rt->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt->depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbinding before the status is examined leaves the default framebuffer bound on success and
    // failure alike.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = fmt::format("Render: render target {}x{}: framebuffer incomplete (0x{:x})", width, height,
                            status);
        return {};  // the destructor releases what was made
    }
    // From here on, users of the colour texture can find the GL image that the target draws into.
    rt->ColorTexture()->backendHandle = rt->color_;
    return rt;
}

GlRenderTarget::~GlRenderTarget() {
    // the texture may be held elsewhere: it must not name a deleted (or reused) GL texture
    ColorTexture()->backendHandle = 0;
    if (alive_.expired()) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
}

}  // namespace engine::gfx
