#pragma once
// The SDL2 window and its GL context, loaded through epoxy: GL 3.3 core, or GLES 3.0 (the phone's;
// always on GLES builds, on desktop when asked, e.g. `--gl es3`, which Mesa offers under Xvfb). Portrait 540
// x 960 by default. Sizes come in two units: window points (input events) and drawable pixels (what the
// renderer draws); they differ on high-dpi screens.
#include <glm/glm.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

enum class GlApi { Gl33, Es30 };
#if defined(__ANDROID__) || defined(VORPLEX_GLES)
inline constexpr GlApi DEFAULT_GL_API = GlApi::Es30;
#else
inline constexpr GlApi DEFAULT_GL_API = GlApi::Gl33;
#endif

struct WindowConfig {
    std::string title = "Vorplex";
    int width = 540;  // window points
    int height = 960;
    bool resizable = true;
    bool visible = true;  // false: hidden window, e.g. to draw only into render targets
    bool vsync = true;    // on when the driver allows it
    int msaaSamples = 0;  // 0 = off; costly on a software rasteriser
    GlApi api = DEFAULT_GL_API;
};

class Window {
  public:
    static constexpr float DEFAULT_DPI = 160.0f;

    // Empty pointer and a readable `error` (which step failed and SDL's reason) on failure.
    static std::unique_ptr<Window> Create(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    void* GlContext() const { return context_; }  // an SDL_GLContext, e.g. for the debug UI backend

    glm::ivec2 Size() const;          // window points
    glm::ivec2 DrawableSize() const;  // pixels
    float Dpi() const;                // of the window's display; DEFAULT_DPI when SDL cannot tell
    bool VsyncEnabled() const { return vsync_; }
    bool IsGles() const;

    void MakeCurrent();
    void Swap();

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace engine
