/*
 * Plays one-shots for a scene object: an enabled source scales the volume and passes the clip to
 * the current device.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource, "AudioSource");

bool AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warningf("AudioSource: {}: cannot play '{}' on a disabled source",
                      gameObject() ? gameObject()->Path() : std::string("?"), clip.Name());
        return false;
    }
    // The product is clamped, not the factors: volume 0.5 with scale 3 gives 1.5 and plays at 1.
    return Audio::Get().PlayOneShot(clip, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

}  // namespace engine
