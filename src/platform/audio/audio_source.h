#pragma once
// A scene object's voice: plays clips as one-shots on the current audio device, so several
// effects from the same source overlap instead of cutting each other off.
#include "platform/engine/component.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour {
  public:
    float volume = 1.0f;  // [0, 1], multiplies every one-shot's own scale

    void Visit(FieldVisitor& v) override { v.Field("volume", volume); }

    // False when nothing starts: a disabled source or inactive object (a warning names it), or a
    // device that cannot sound now (paused, clip without samples).
    bool PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
};

}  // namespace engine
