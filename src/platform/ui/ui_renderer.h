#pragma once
// Turns the active canvases into screen-space geometry, bottom canvas first. The render system
// calls it as an overlay:
//   render->AddOverlay(0, [](engine::UiBatch& b, int w, int h) { engine::UiRenderer::Build(b, w, h); });
#include "platform/render/ui_batch.h"

namespace engine {

class UiRenderer {
  public:
    // Appends to `out` (pixels, top-left origin) for a screen of this size.
    static void Build(UiBatch& out, int screenW, int screenH);
};

}  // namespace engine
