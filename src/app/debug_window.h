#pragma once
// The developer's window (Dear ImGui, F1 shows and hides it): frame time, draw calls, scenes.
namespace engine {
class RenderSystem;
}

void AddDebugWindow(engine::RenderSystem& render);
