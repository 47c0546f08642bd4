#pragma once
// The headless backend: draws nothing, but culls and counts exactly as the GL backend does, so
// tests and --headless runs see the same draw calls and triangles.
#include "platform/render/renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
  public:
    const char* Name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void DrawScene(const CameraParams& camera, const std::vector<DrawItem>& items,
                   const DirectionalLight& light, const FogSettings& fog) override;
    void DrawUi(const UiBatch& batch) override;
    void EndFrame() override {}
    bool ReadPixels(std::vector<uint8_t>&, int& width, int& height) override;
    bool ReadPixels(const RenderTarget&, std::vector<uint8_t>&, int& width, int& height) override;
    RenderTargetPtr CreateRenderTarget(int width, int height) override;

    // Item indices in the order the last DrawScene would have drawn them.
    const std::vector<uint32_t>& LastDrawOrder() const { return order_; }

  private:
    DrawList list_;
    std::vector<uint32_t> order_;
};

}  // namespace engine
