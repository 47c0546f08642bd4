/*
 * Owns the window and the renderer and takes each frame from input to picture. BeginFrame turns
 * SDL events into Input events, pauses and screen sizes; Render walks the object tree into items_,
 * draws that one list through every usable camera, then adds overlays and debug windows, and
 * swaps. A missing window_ means the null renderer is in use, and methods that need a picture or
 * events test for it. Capture repeats the drawing without a swap so that the pixels can be read
 * back.
 */
#include "platform/render/render_system.h"

// [SECTION] creation
// [SECTION] events
// [SECTION] drawing
// [SECTION] capture and debug UI

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/window.h"

namespace engine {

namespace {
RenderSystem* g_current = nullptr;
}

// [SECTION] creation
std::shared_ptr<RenderSystem> RenderSystem::Create(const RenderSystemConfig& config) {
    std::shared_ptr<RenderSystem> rs(new RenderSystem());
    rs->config_ = config;
    // Either failure below leaves renderer_ empty, and the null renderer then takes over, so
    // Create still returns a working system. The window is dropped when GL fails, because the rest
    // of the class takes a window to mean a GL renderer.
    if (!config.headless) {
        WindowConfig wc;
        wc.width = config.width;
        wc.height = config.height;
        wc.api = config.glApi;
        std::string error;
        rs->window_ = Window::Create(wc, error);
        if (rs->window_) {
            auto gl = GlRenderer::Create(error);
            if (gl) {
                rs->renderer_ = std::move(gl);
            } else {
                Log::Errorf("Render: no OpenGL renderer ({}); running without pictures", error);
                rs->window_.reset();
            }
        } else {
            Log::Errorf("Render: no window ({}); running without pictures", error);
        }
    }
    if (!rs->renderer_) rs->renderer_ = std::make_unique<NullRenderer>();
    if (rs->window_) {
        // The drawable size in pixels can differ from the configured window size on high-density
        // displays. Without a window the configured size stands and the DPI keeps its present
        // value.
        glm::ivec2 d = rs->window_->DrawableSize();
        Screen::Set(d.x, d.y, rs->window_->Dpi());
        rs->InitDebugUi();
    } else {
        Screen::Set(config.width, config.height, Screen::Dpi());
    }
    g_current = rs.get();
    return rs;
}

// Teardown runs against the order of creation. The ImGui backends go before their context, and the
// renderer goes before the window, since releasing GL objects needs the window's GL context.
RenderSystem::~RenderSystem() {
    if (debugUi_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    renderer_.reset();
    window_.reset();
    // A newer system may have replaced this one as current; its pointer must survive.
    if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Current() {
    return g_current;
}

// Lower orders run first and so lie underneath. Equal orders keep the order in which they were
// added: 10, 0, 10 runs as 0, the first 10, the second 10.
void RenderSystem::AddOverlay(int order, OverlayFn fn) {
    overlays_.emplace_back(order, std::move(fn));
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The function runs between ImGui::NewFrame and ImGui::Render, so it can issue ImGui calls
// directly, and it is called on each DrawFrame while the debug interface is up.
void RenderSystem::AddDebugWindow(std::function<void()> fn) {
    debugWindows_.push_back(std::move(fn));
}

// [SECTION] events
void RenderSystem::BeginFrame() {
    if (window_) PumpEvents();
}

void RenderSystem::PumpEvents() {
    Runtime& rt = Runtime::Get();
    glm::ivec2 ws = window_->Size();
    glm::ivec2 ds = window_->DrawableSize();
    // SDL reports the mouse in window units, while the game works in drawable pixels. A window
    // 800x600 with a 1600x1200 drawable has scale 2, so the mouse at (100, 50) becomes (200, 1100)
    // after the y flip. A zero window size falls back to scale 1 and avoids a division by zero.
    float sx = ws.x > 0 ? static_cast<float>(ds.x) / static_cast<float>(ws.x) : 1.0f;
    float sy = ws.y > 0 ? static_cast<float>(ds.y) / static_cast<float>(ws.y) : 1.0f;
    // input positions are drawable pixels with the origin at the bottom-left
    auto toScreen = [&](float x, float y) { return glm::vec2(x * sx, static_cast<float>(ds.y) - y * sy); };
    // Returns false for a key the game does not know and leaves out unset, so the caller must test
    // the result before using the key.
    auto key = [](SDL_Keycode k, Key& out) {
        switch (k) {
            case SDLK_SPACE:
                out = Key::Space;
                return true;
            case SDLK_ESCAPE:
                out = Key::Escape;
                return true;
            case SDLK_LEFT:
                out = Key::Left;
                return true;
            case SDLK_RIGHT:
                out = Key::Right;
                return true;
            case SDLK_UP:
                out = Key::Up;
                return true;
            case SDLK_DOWN:
                out = Key::Down;
                return true;
            case SDLK_RETURN:
                out = Key::Return;
                return true;
            case SDLK_F1:
                out = Key::F1;
                return true;
            default:
                return false;
        }
    };
    // Read once before the loop, so it reflects what ImGui decided in its last frame. Testing
    // debugUi_ first keeps GetIO from being called without an ImGui context.
    bool imguiWantsMouse = debugUi_ && ImGui::GetIO().WantCaptureMouse;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (debugUi_) ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT:
                rt.RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                rt.SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                rt.SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        rt.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        rt.SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        hadFocus_ = true;
                        rt.SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // only a focus that was had can be lost (some X servers never give it)
                        if (config_.pauseOnFocusLoss && hadFocus_) rt.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        glm::ivec2 d = window_->DrawableSize();
                        Screen::Set(d.x, d.y, window_->Dpi());
                        break;
                    }
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report touches as mouse events, marked SDL_TOUCH_MOUSEID; they are
                // dropped because the finger cases handle touches. A press over a debug window is
                // kept from the game.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                    !imguiWantsMouse)
                    Input::Push({InputEvent::PointerDown,
                                 toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
                break;
            case SDL_MOUSEBUTTONUP:
                // Unlike the press, the release ignores imguiWantsMouse: a drag that starts in the
                // game and ends over a debug window must still end, or the pointer would stay
                // down.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::Push({InputEvent::PointerUp,
                                 toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::Push({InputEvent::PointerMove,
                                 toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // the first finger is the primary pointer; touch coordinates are 0..1
                if (e.tfinger.fingerId != 0 && e.type != SDL_FINGERMOTION) break;
                // Touch y counts from the top, so it is flipped like the mouse. A touch at (0.25,
                // 0.25) on 1600x1200 becomes (400, 900).
                glm::vec2 p(e.tfinger.x * static_cast<float>(ds.x),
                            (1.0f - e.tfinger.y) * static_cast<float>(ds.y));
                InputEvent::Kind k = e.type == SDL_FINGERDOWN ? InputEvent::PointerDown
                                     : e.type == SDL_FINGERUP ? InputEvent::PointerUp
                                                              : InputEvent::PointerMove;
                Input::Push({k, p});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key k;
                // Repeats are dropped, so holding a key gives one KeyDown and, on release, one
                // KeyUp. The repeat test and the lookup must both pass before k is read.
                if (!e.key.repeat && key(e.key.keysym.sym, k))
                    Input::Push({e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp, {}, k});
                break;
            }
            default:
                break;
        }
    }
}

// [SECTION] drawing
template <class MaterialFor>
void RenderSystem::AddItems(const MeshPtr& mesh, int submeshes, GameObject* g, const glm::mat4& model,
                            int sortKey, MaterialFor&& materialFor) {
    // A null mesh adds nothing. Otherwise each submesh becomes its own item, with materialFor
    // asked for its index, as submeshes may differ in material.
    if (!mesh) return;
    for (int s = 0; s < submeshes; ++s) {
        DrawItem& item = items_.emplace_back();
        item.mesh = mesh;
        item.submesh = s;
        item.material = materialFor(s);
        item.model = model;
        item.layer = g->Layer();
        item.sortKey = sortKey;
    }
}

// One walk over every active object per frame, whatever draws on it.
void RenderSystem::GatherFrom(GameObject* g, const glm::mat4* parentWorld) {
    // Returning here also skips the children, so an inactive parent hides its whole subtree.
    if (!g->ActiveInHierarchy()) return;  // destroyed objects read inactive at once
    const glm::mat4 local = g->transform()->LocalMatrix();
    // The parent's matrix is handed down, so each object costs one multiplication instead of a
    // climb to the root. Roots come with a null parent and use their local matrix as it is.
    const glm::mat4 world = parentWorld ? *parentWorld * local : local;
    for (const auto& c : g->Components()) {
        if (c->IsDestroyed()) continue;
        if (c->IsKind<MeshRenderer>()) {
            auto* r = static_cast<MeshRenderer*>(c.get());
            // The mesh comes from a MeshFilter on the same object; a renderer without one, or with
            // no mesh set in it, draws nothing.
            auto* f = g->GetKind<MeshFilter>();
            if (r->Enabled() && f && f->sharedMesh)
                AddItems(f->sharedMesh, f->sharedMesh->SubMeshCount(), g, world, r->sortKey,
                         [r](int s) -> const Material& { return r->MaterialFor(s); });
        } else if (c->IsKind<SkinnedMeshRenderer>()) {
            auto* sk = static_cast<SkinnedMeshRenderer*>(c.get());
            if (!sk->Enabled()) continue;
            MeshPtr m = sk->CurrentMesh();
            if (m)
                AddItems(m, m->SubMeshCount(), g, world, 0,
                         [sk](int s) -> const Material& { return sk->MaterialFor(s); });
        } else if (c->IsKind<TextMesh>()) {
            auto* t = static_cast<TextMesh*>(c.get());
            if (!t->Enabled()) continue;
            MeshPtr m = t->CurrentMesh();
            Material mat = t->CurrentMaterial();
            // Text without a texture is left out. The lambda refers to the local mat, which is
            // fine because AddItems calls it before returning.
            if (m && mat.texture)
                AddItems(m, 1, g, world, t->sortKey, [&mat](int) -> const Material& { return mat; });
        }
    }
    for (size_t i = 0; i < g->ChildCount(); ++i)
        GatherFrom(g->Child(i), &world);
}

void RenderSystem::GatherItems() {
    items_.clear();
    ForEachRoot([this](GameObject* r) { GatherFrom(r, nullptr); });
    // Particles already have world-space matrices, so they are appended after the walk and not
    // multiplied by their object's matrix.
    ParticleBurst::AppendDrawItems(items_);
}

void RenderSystem::DrawFrame() {
    int w = Screen::Width(), h = Screen::Height();
    renderer_->BeginFrame(w, h);
    GatherItems();
    const std::vector<Camera*>& all = Camera::AllCameras();
    // Sorting works on a copy, which leaves the cameras' own list as it was. The copy is a member
    // so that its storage can be reused from frame to frame.
    std::vector<Camera*>& cams = cams_;
    cams.assign(all.begin(), all.end());
    // A target is created the first time a camera with a positive targetSize is seen without one;
    // later frames find it set.
    for (Camera* c : cams)
        if (c->targetSize.x > 0.0f && c->targetSize.y > 0.0f && !c->targetTexture)
            c->targetTexture = renderer_->CreateRenderTarget(static_cast<int>(c->targetSize.x),
                                                             static_cast<int>(c->targetSize.y));
    // offscreen targets first, so the interface can show them; then by depth, ties kept in order
    // (an insertion sort: a handful of cameras, and std::stable_sort would allocate every frame)
    auto before = [](const Camera* a, const Camera* b) {
        // An offscreen camera comes first whatever its depth: a screen camera at 0, an offscreen
        // one at 5 and a screen one at -1 draw as 5, -1, 0.
        bool ao = a->targetTexture != nullptr, bo = b->targetTexture != nullptr;
        if (ao != bo) return ao;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && before(cams[j], cams[j - 1]); --j)
            std::swap(cams[j], cams[j - 1]);
    DirectionalLight sun = RenderSettings::Sun();
    // The main light replaces the scene-wide sun when there is one. Below, a light found for a
    // camera's culling mask takes precedence over both.
    if (Light* l = Light::Main()) sun = l->Params();
    const FogSettings& fog = RenderSettings::Fog();
    bool drewScreen = false;
    for (Camera* c : cams) {
        // A camera meant for a texture it could not get is skipped, since without a target it
        // would draw over the screen. A targetSize of 0.5 ends here: it is cast to 0, for which
        // the null renderer creates no target.
        if (c->targetSize.x > 0.0f && !c->targetTexture) continue;
        const Light* lit = Light::For(static_cast<uint32_t>(c->cullingMask));
        renderer_->DrawScene(c->Params(), items_, lit ? lit->Params() : sun, fog);
        // Cameras that draw into a texture do not count, as they leave the screen untouched.
        drewScreen |= !c->targetTexture;
    }
    if (!drewScreen) renderer_->DrawScene(CameraParams{}, {}, sun, fog);  // a clear screen, no stale picture
    // Overlays refill the batch from empty on each frame and are drawn after the scenes, so they
    // lie on top.
    batch_.Clear();
    for (auto& [order, fn] : overlays_)
        fn(batch_, w, h);
    if (!batch_.Empty()) renderer_->DrawUi(batch_);
    // With no debug window registered, the whole ImGui frame is skipped. Otherwise both backends
    // must start their frame before ImGui::NewFrame, and the draw data exists only after
    // ImGui::Render.
    if (debugUi_ && !debugWindows_.empty()) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        for (auto& fn : debugWindows_)
            fn();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    renderer_->EndFrame();
    // ImGui draws straight through its own backend, so its work does not appear in these counts.
    lastStats_ = renderer_->Stats();
    drewFrame_ = true;
}

void RenderSystem::Render() {
    DrawFrame();
    if (window_) window_->Swap();
}

// [SECTION] capture and debug UI
bool RenderSystem::Capture(const std::string& pngPath) {
    // Tested here as well as in CaptureRgba, so that a headless run gets a warning instead of the
    // error for a failed read. WritePng logs its own failures.
    if (!window_) {
        Log::Warningf("Render: no picture to write to {} (headless run)", pngPath);
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!CaptureRgba(rgba, w, h)) {
        Log::Errorf("Render: could not read the frame for {}", pngPath);
        return false;
    }
    if (!WritePng(pngPath, rgba, w, h)) return false;
    Log::Infof("Render: screenshot written to {}", pngPath);
    return true;
}

// Overlay and debug window functions run again for the extra draw, so they must tolerate more than
// one call per frame. The read comes before any swap, while the new picture is still in the back
// buffer.
bool RenderSystem::CaptureRgba(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!window_) return false;
    DrawFrame();  // the back buffer of the frame just shown is gone after the swap: draw it again
    return renderer_->ReadPixels(rgba, width, height);
}

void RenderSystem::OnQuit() {
    // An empty path means no screenshot at exit. The system must still have its window and
    // renderer at this point.
    if (!config_.screenshotPath.empty()) Capture(config_.screenshotPath);
}

void RenderSystem::InitDebugUi() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    // The shader version has to suit the kind of context the window obtained, GLES or desktop GL.
    const char* glsl = window_->IsGles() ? "#version 300 es" : "#version 330 core";
    // True only if both backends start; the other ImGui calls in the class depend on this flag.
    debugUi_ =
        ImGui_ImplSDL2_InitForOpenGL(window_->Handle(), window_->GlContext()) && ImGui_ImplOpenGL3_Init(glsl);
    if (!debugUi_) Log::Warning("Render: the debug interface could not start");
}

}  // namespace engine
