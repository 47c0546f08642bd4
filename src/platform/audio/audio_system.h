#pragma once
// The audio device's part in the frame loop: sounding one-shots hold still while the
// application is in the background and carry on when it comes back.
#include "platform/audio/audio_device.h"
#include "platform/engine/runtime.h"

namespace engine {

class AudioSystem : public FrameSystem {
  public:
    void OnPause(bool paused) override {
        if (paused)
            Audio::Get().PauseAll();
        else
            Audio::Get().ResumeAll();
    }
};

}  // namespace engine
