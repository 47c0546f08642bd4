#pragma once
// Draws the desktop toast (engine::ToastQueue) as a dark pill near the bottom of the screen.
#include "platform/render/ui_batch.h"

namespace engine {

void DrawToastOverlay(UiBatch& batch, int screenW, int screenH);

}  // namespace engine
