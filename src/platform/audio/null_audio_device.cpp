#include "platform/audio/null_audio_device.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace engine {

bool NullAudioDevice::PlayOneShot(const AudioClip& clip, float volume) {
    // Same rule as the mixer device, so headless runs see what a phone would.
    if (paused_) return false;
    // The older half goes at the limit: the vector keeps its capacity, so no frame allocates.
    if (oneShots_.size() >= RECORD_LIMIT)
        oneShots_.erase(oneShots_.begin(), oneShots_.begin() + static_cast<std::ptrdiff_t>(RECORD_LIMIT / 2));
    oneShots_.push_back({clip.Name(), volume});
    if (clip.Length() > 0.0f) remaining_.push_back(clip.Length());
    return true;
}

bool NullAudioDevice::PlayMusic(const AudioClip& clip, float volume) {
    music_ = clip.Name();
    musicVolume_ = volume;
    return true;
}

void NullAudioDevice::Advance(float seconds) {
    if (paused_) return;
    for (float& r : remaining_)
        r -= seconds;
    std::erase_if(remaining_, [](float r) { return r <= 0.0f; });
}

}  // namespace engine
