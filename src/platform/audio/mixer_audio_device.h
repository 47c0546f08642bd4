#pragma once
// The SDL_mixer device: each one-shot on a free mixer channel, more channels when all are busy;
// the music loops on channel 0, kept out of the one-shots' group.
#include <memory>

#include "platform/audio/audio_device.h"

namespace engine {

class MixerAudioDevice : public AudioDevice {
  public:
    // The system's audio device, else SDL's dummy driver (silently); empty plus one info line
    // when neither opens. Only one may be open at a time.
    static std::unique_ptr<MixerAudioDevice> Open();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    bool PlayOneShot(const AudioClip& clip, float volume) override;
    void PauseAll() override;
    void ResumeAll() override;
    int PlayingCount() const override;
    void StopAll() override;
    std::string Name() const override;
    bool PlayMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override;
    bool MusicPlaying() const override;

  private:
    MixerAudioDevice() = default;
    int FreeChannel();

    bool paused_ = false;
    bool warnedNoSamples_ = false;  // once per device, not once per play
};

}  // namespace engine
