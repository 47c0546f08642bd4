/*
 * Hands the renderer one callback that draws a small ImGui panel of live engine figures while it
 * is shown. The panel also writes: its slider sets the engine's time scale.
 */
#include "app/debug_window.h"

#include <imgui.h>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"

void AddDebugWindow(engine::RenderSystem& render) {
    render.AddDebugWindow([&render] {
        // Static, so the choice lasts from one call to the next; F1 and the window's close button
        // both change it.
        static bool shown = false;
        if (engine::Input::GetKeyDown(engine::Key::F1)) shown = !shown;
        if (!shown) return;
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        ImGui::Begin("Vorplex", &shown, ImGuiWindowFlags_AlwaysAutoResize);
        float dt = engine::Time::SmoothDeltaTime();
        // dt is in seconds: 0.02 shows as 20.0 ms and 50 fps. Zero shows 0 fps instead of dividing
        // by it.
        ImGui::Text("frame %ld  %.1f ms  %.0f fps", engine::Time::FrameCount(), dt * 1000.0f,
                    dt > 0.0f ? 1.0f / dt : 0.0f);
        const auto& st = render.LastStats();
        ImGui::Text("draw calls %d  triangles %d  culled %d", st.drawCalls, st.triangles, st.culled);
        float scale = engine::Time::TimeScale();
        if (ImGui::SliderFloat("time scale", &scale, 0.0f, 2.0f)) engine::Time::SetTimeScale(scale);
        ImGui::Separator();
        for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
            ImGui::BulletText("%s (%zu roots)", engine::SceneManager::GetSceneAt(i)->Name().c_str(),
                              engine::SceneManager::GetSceneAt(i)->RootCount());
        ImGui::End();
    });
}
