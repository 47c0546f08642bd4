#pragma once
// The backend interface below the scene components. Each frame:
//   BeginFrame(w, h) -> DrawScene(...) per camera (offscreen targets first) -> DrawUi(batch)
//   -> EndFrame() -> [ReadPixels] -> Window::Swap().
// Components gather DrawItems and UiBatches; the renderer owns GPU copies of meshes and textures,
// keyed by object identity and version, re-uploaded on change and released once the object is gone.
#include "platform/render/draw_list.h"
#include "platform/render/render_target.h"
#include "platform/render/render_types.h"
#include "platform/render/ui_batch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual const char* Name() const = 0;

    // Drawable size of the screen in pixels; resets the stats.
    virtual void BeginFrame(int width, int height) = 0;
    // Clears as the camera says, then opaque items front to back, then blended items back to front.
    virtual void DrawScene(const CameraParams& camera, const std::vector<DrawItem>& items,
                           const DirectionalLight& light, const FogSettings& fog) = 0;
    // Over everything drawn on the screen so far, no depth test.
    virtual void DrawUi(const UiBatch& batch) = 0;
    virtual void EndFrame() = 0;

    // The screen as drawn this frame (call after EndFrame, before the swap), top row first, alpha
    // forced opaque. False when there is nothing to read (null backend, no frame yet).
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // A target's colour, top row first, alpha as drawn.
    virtual bool ReadPixels(const RenderTarget& target, std::vector<uint8_t>& rgba, int& width,
                            int& height) = 0;

    // Empty pointer for a non-positive size or when the backend cannot make one.
    virtual RenderTargetPtr CreateRenderTarget(int width, int height) = 0;

    // Releases GPU copies now instead of at the next sweep (a sweep runs every SWEEP_FRAMES frames).
    virtual void Forget(const Mesh* /*mesh*/) {}
    virtual void Forget(const Texture* /*texture*/) {}

    // Totals since BeginFrame; after EndFrame, the whole frame's.
    const RenderStats& Stats() const { return stats_; }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }

    static constexpr int SWEEP_FRAMES = 60;

  protected:
    // Viewport of a camera in pixels of its target (x, y from the top-left), at least 1 x 1.
    glm::ivec4 CameraViewport(const CameraParams& camera) const;

    RenderStats stats_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
};

}  // namespace engine
