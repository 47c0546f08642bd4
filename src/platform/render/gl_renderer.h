#pragma once
// The GL 3.3 core / GLES 3.0 backend. Needs the window's context current for its whole life,
// including its destruction (destroy the renderer and every render target before the window).
//
// What it implements:
//  - scene: per-camera viewport + clear (solid, sky gradient, depth, nothing), frustum culling,
//    opaque by state then front to back, blended back to front without depth writes
//  - lighting: wrapped Lambert + ambient per face, unlit materials, SDF text with outline, fog
//  - back-face culling with clockwise front faces (our convention), double-sided materials
//  - UI: pixel-space batches, scissor clip rects, SDF text, render-target textures
//  - caches: meshes and textures by identity + version, swept when their owners are gone
//  - readback of the screen and of render targets, top row first
#include "platform/render/renderer.h"

#include <memory>
#include <string>

namespace engine {

class GlRenderer final : public Renderer {
  public:
    // Empty pointer and `error` when the context is too old or a shader does not build.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer() override;

    const char* Name() const override { return "gl"; }
    void BeginFrame(int width, int height) override;
    void DrawScene(const CameraParams& camera, const std::vector<DrawItem>& items,
                   const DirectionalLight& light, const FogSettings& fog) override;
    void DrawUi(const UiBatch& batch) override;
    void EndFrame() override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool ReadPixels(const RenderTarget& target, std::vector<uint8_t>& rgba, int& width, int& height) override;
    RenderTargetPtr CreateRenderTarget(int width, int height) override;
    void Forget(const Mesh* mesh) override;
    void Forget(const Texture* texture) override;

    // GPU copies currently held (tests of the caches' release).
    size_t CachedMeshCount() const;
    size_t CachedTextureCount() const;

    struct Impl;

  private:
    GlRenderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
