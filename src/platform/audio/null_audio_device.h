#pragma once
// The headless device: plays nothing, records the one-shots for tests (the latest RECORD_LIMIT, so
// a long headless run keeps a fixed record). Time passes only through Advance, so a one-shot
// sounds until Advance has covered its clip's length.
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
  public:
    static constexpr size_t RECORD_LIMIT = 1024;
    struct OneShot {
        std::string clip;
        float volume;
    };

    // Room for a long run's one-shots, so recording them does not allocate in its frames.
    NullAudioDevice() {
        oneShots_.reserve(1024);
        remaining_.reserve(64);
    }
    bool PlayOneShot(const AudioClip& clip, float volume) override;
    void PauseAll() override { paused_ = true; }
    void ResumeAll() override { paused_ = false; }
    int PlayingCount() const override { return static_cast<int>(remaining_.size()); }
    void StopAll() override { remaining_.clear(); }
    std::string Name() const override { return "null"; }
    bool PlayMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override { music_.clear(); }
    bool MusicPlaying() const override { return !music_.empty(); }

    // The looping track's clip name (empty when none) and volume.
    const std::string& Music() const { return music_; }
    float MusicVolume() const { return musicVolume_; }

    // The one-shots that started, in order: all of them, or the latest when more than RECORD_LIMIT.
    const std::vector<OneShot>& OneShots() const { return oneShots_; }
    void ClearOneShots() { oneShots_.clear(); }
    bool Paused() const { return paused_; }
    // Lets sounding one-shots run on by this many seconds (not while paused).
    void Advance(float seconds);

  private:
    std::vector<OneShot> oneShots_;
    std::vector<float> remaining_;  // seconds left of each sounding one-shot
    bool paused_ = false;
    std::string music_;
    float musicVolume_ = 0.0f;
};

}  // namespace engine
