/*
 * Smooths the frame time on each update and draws it with two level buttons through a callback
 * registered once with the renderer. The callback holds no component: it looks up the static
 * live_, which OnEnable sets and OnDisable clears, so it can outlast the scene that registered it.
 * The buttons step the saved level and then reload the gameplay scene.
 */
#include "devtools/game_debug.h"

#include <fmt/format.h>
#include <imgui.h>

#include <cmath>

#include "core/profile.h"
#include "core/scene_master.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"

ENGINE_REGISTER_COMPONENT(GameDebug, "GameDebug");

void GameDebug::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("debug", debug);
    v.Field("autoScreenshot", autoScreenshot);
}

void GameDebug::OnEnable() {
    live_ = this;
    static bool registered = false;
    engine::RenderSystem* render = engine::RenderSystem::Current();
    // The flag is set only once a render system exists, so an enable that comes too early leaves
    // the registration to a later one.
    if (registered || !render) return;
    registered = true;
    render->AddDebugWindow([] {
        if (GameDebug* d = live_.Get(); d && d->debug && d->IsActiveAndEnabled()) d->Draw();
    });
}

void GameDebug::OnDisable() {
    // Another GameDebug may have been enabled since; only the current one may clear the reference.
    if (live_.Get() == this) live_ = nullptr;
}

void GameDebug::OnUpdate() {
    // Moves a tenth of the way to the new frame time: from 0.010 s, a frame of 0.020 s gives 0.011
    // s. Unscaled time keeps the read-out true when the game is slowed or paused.
    deltaTime += (static_cast<float>(engine::Time::UnscaledDeltaTime()) - deltaTime) * 0.1f;
}

std::string GameDebug::ReadOut(float dt) {
    // "{0:0.0} ms ({1:0.} fps)": one decimal, then none; a still clock reads 0 fps, not infinity.
    return fmt::format("{:.1f} ms ({:.0f} fps)", dt * 1000.0f, dt > 0.0f ? 1.0f / dt : 0.0f);
}

void GameDebug::Next() {
    // The level is stored before the reload, so that the gameplay scene starts with the new one.
    if (Profile* p = Profile::Instance()) p->SetLevel(Profile::StepLevel(p->Level(), 1));
    if (SceneMaster* s = SceneMaster::Instance()) s->ReloadScene(SceneID::Gameplay);
}

void GameDebug::Prev() {
    if (Profile* p = Profile::Instance()) p->SetLevel(Profile::StepLevel(p->Level(), -1));
    if (SceneMaster* s = SceneMaster::Instance()) s->ReloadScene(SceneID::Gameplay);
}

namespace {
// The window scale that shows text `pixels` high. From the font's own size: GetFontSize() already
// holds this window's scale of the last frame, so dividing by it flipped between two sizes.
float FontScaleFor(float pixels) {
    const float base = ImGui::GetFont()->FontSize * ImGui::GetIO().FontGlobalScale;
    return base > 0.0f ? pixels / base : 1.0f;
}
}  // namespace

void GameDebug::Draw() {
    const float w = static_cast<float>(engine::Screen::Width());
    const int h = engine::Screen::Height();
    // Two percent of the height in whole pixels: 1920 gives 3840 / 100 = 38.
    const float line = static_cast<float>(h * 2 / 100);
    const ImGuiWindowFlags bare = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                  ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(w, line + 8));
    ImGui::Begin("GameDebug read-out", nullptr, bare | ImGuiWindowFlags_NoInputs);
    ImGui::SetWindowFontScale(FontScaleFor(line));
    ImGui::TextColored(ImVec4(0, 0, 0.5f, 1), "%s", ReadOut(deltaTime).c_str());
    ImGui::End();

    const float bh = 70, bw = 150;
    // Each button gets a window of its own in a bottom corner, so the space between them takes no
    // input from the game.
    auto button = [&](const char* id, const char* label, float x, void (GameDebug::*act)()) {
        ImGui::SetNextWindowPos(ImVec2(x, static_cast<float>(h) - bh));
        ImGui::SetNextWindowSize(ImVec2(bw, bh));
        ImGui::Begin(id, nullptr, bare);
        ImGui::SetWindowFontScale(FontScaleFor(50.0f));
        if (ImGui::Button(label, ImVec2(-1, -1))) (this->*act)();
        ImGui::End();
    };
    button("GameDebug next", "Next", w - bw, &GameDebug::Next);
    button("GameDebug prev", "Prev", 0, &GameDebug::Prev);
}
