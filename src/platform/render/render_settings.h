#pragma once
// Scene-wide look: fog, the sun and ambient light, read by the renderer each frame.
#include "platform/render/render_types.h"

namespace engine {

class RenderSettings {
  public:
    static FogSettings& Fog() { return fog_; }
    static DirectionalLight& Sun() { return sun_; }
    static void Reset() {
        fog_ = {};
        sun_ = {};
    }

  private:
    static inline FogSettings fog_{};
    static inline DirectionalLight sun_{};
};

}  // namespace engine
