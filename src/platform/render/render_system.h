#pragma once
// The frame's pictures: owns the window (unless headless) and the renderer, pumps the window's
// events into input and the application's pause and quit, and each frame draws every camera
// (offscreen targets first, then by depth), the interface overlays in order, then the debug UI.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_batch.h"
#include "platform/render/window.h"

namespace engine {

class Window;
class Camera;
class GameObject;

struct RenderSystemConfig {
    bool headless = true;
    int width = 540;  // window points (or the headless screen)
    int height = 960;
    std::string screenshotPath;  // written at quit
    bool pauseOnFocusLoss = true;
    GlApi glApi = DEFAULT_GL_API;
};

class RenderSystem : public FrameSystem {
  public:
    // Headless, or when no window can be made: the null renderer (the reason is logged).
    static std::shared_ptr<RenderSystem> Create(const RenderSystemConfig& config);
    ~RenderSystem() override;

    static RenderSystem* Current();

    Renderer& GetRenderer() { return *renderer_; }
    Window* GetWindow() { return window_.get(); }
    bool HasWindow() const { return window_ != nullptr; }

    // Screen-space layers drawn over the 3D scene in ascending order (interface 0, toasts 100...).
    using OverlayFn = std::function<void(UiBatch& batch, int width, int height)>;
    void AddOverlay(int order, OverlayFn fn);
    // Dear ImGui windows, drawn last (windowed runs only).
    void AddDebugWindow(std::function<void()> fn);

    // The picture of the last frame, read back now (windowed runs). False headless.
    bool Capture(const std::string& pngPath);
    // The frame just shown, drawn again and read back (top row first); false headless.
    bool CaptureRgba(std::vector<uint8_t>& rgba, int& width, int& height);

    void BeginFrame() override;
    void Render() override;
    void OnQuit() override;

    // Tests and tools: draw one frame now without the rest of the frame loop.
    void DrawFrame();
    const RenderStats& LastStats() const { return lastStats_; }

  private:
    RenderSystem() = default;
    void PumpEvents();
    void GatherItems();
    // parentWorld: the parent's local-to-world matrix, carried down the walk so that each object's
    // is one product (the same product, in the same order, as Transform::LocalToWorldMatrix).
    void GatherFrom(GameObject* g, const glm::mat4* parentWorld);
    template <class MaterialFor>
    void AddItems(const MeshPtr& mesh, int submeshes, GameObject* g, const glm::mat4& model, int sortKey,
                  MaterialFor&& materialFor);
    void InitDebugUi();

    RenderSystemConfig config_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::pair<int, OverlayFn>> overlays_;
    std::vector<std::function<void()>> debugWindows_;
    std::vector<DrawItem> items_;
    std::vector<Camera*> cams_;
    UiBatch batch_;
    RenderStats lastStats_;
    bool debugUi_ = false;
    bool hadFocus_ = false;
    bool drewFrame_ = false;
};

}  // namespace engine
