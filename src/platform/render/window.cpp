/*
 * Opens an SDL window with a GL context and reports its size, pixel density and swap state. Create
 * works in a fixed order: video subsystem, attributes, window, context, make current, swap
 * interval. A step it cannot do without fills the error and returns an empty pointer, and the
 * destructor then releases what had been made.
 */
#include "platform/render/window.h"

#include "platform/log/log.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

namespace engine {

std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string& error) {
    // A failed init returns before a Window exists, so the destructor does not quit a subsystem
    // that never started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("Window: SDL video init failed: {}", SDL_GetError());
        return {};
    }
    std::unique_ptr<Window> w(new Window());  // from here on, the destructor undoes the init

    // SDL keeps these attributes globally and reads them when it creates the window and the
    // context. They are reset so that nothing carries over from an earlier window, and all are set
    // before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    const char* api = "GL 3.3 core";
    if (config.api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        api = "GLES 3.0";
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (config.msaaSamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.msaaSamples);
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    if (!w->window_) {
        error = fmt::format("Window: cannot create a {}x{} window: {}", config.width, config.height,
                            SDL_GetError());
        return {};
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = fmt::format("Window: cannot create a {} context: {}", api, SDL_GetError());
        return {};
    }
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
        error = fmt::format("Window: cannot make the {} context current: {}", api, SDL_GetError());
        return {};
    }
    // The swap interval belongs to the current context, so this comes after making it current. The
    // flag holds what the driver accepted, not what was asked; a refusal ends at interval 0.
    w->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    glm::ivec2 px = w->DrawableSize();
    Log::Infof("Window: {}x{} points, {}x{} pixels, {} dpi, vsync {}, {}: {}", config.width, config.height,
               px.x, px.y, w->Dpi(), w->vsync_ ? "on" : "off", api,
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return w;
}

// Releases in reverse order, the context before its window; the null checks cover a Create that
// stopped half way.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 s(0);
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 s(0);
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

float Window::Dpi() const {
    int display = SDL_GetWindowDisplayIndex(window_);
    float ddpi = 0.0f;
    // Written as !(ddpi > 0) so that a NaN falls back to the default along with zero and negative
    // values.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0.0f))
        return DEFAULT_DPI;
    return ddpi;
}

bool Window::IsGles() const {
    // Epoxy judges by the context that is current on the calling thread, so one must be current
    // here.
    return !epoxy_is_desktop_gl();
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
