#pragma once
// The ad network of the run (--ads), its screen side, and the managers that live for the run.
#include "app/app_options.h"

namespace engine {
class Runtime;
class RenderSystem;
}  // namespace engine

// Call after the input system is added and before the interface's event system.
void SetUpAds(const AppOptions& options, engine::Runtime& runtime, engine::RenderSystem& render);
