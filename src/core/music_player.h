#pragma once
// The quiet background loop: plays while the music preference is on and stops when it is off,
// following the preference every frame, so a switch anywhere takes effect at once. It pauses with
// the application through the audio device.
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/audio/audio_clip.h"

class MusicPlayer : public Singleton<MusicPlayer> {
  public:
    std::string resourceFolder = "Sounds";
    std::string key = "music";
    float volume = 0.35f;  // under the effects, which play at full scale

    void Visit(engine::FieldVisitor& v) override {
        v.Field("resourceFolder", resourceFolder);
        v.Field("key", key);
        v.Field("volume", volume);
    }
    void OnCreate() override;
    void OnUpdate() override { Refresh(); }

    // Starts or stops the loop to match the preference now.
    void Refresh();

  private:
    std::shared_ptr<engine::AudioClip> clip_;  // loaded once; the mixer plays from its samples
    bool missing_ = false;                     // logged once, not retried every frame
};
