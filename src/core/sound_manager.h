#pragma once
// Short sound effects by key ("punch", "jump-02"...): each clip is loaded from Resources/<folder>/
// the first time it is asked for, kept for the run, and played as a one-shot on one shared audio
// source, so effects overlap. Silent while the sound preference is off.
#include <map>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

class SoundManager : public Singleton<SoundManager> {
  public:
    using ClipMap = std::map<std::string, std::shared_ptr<engine::AudioClip>>;

    engine::Ref<engine::AudioSource> sfxAS;  // from the scene, else found or added on creation
    std::string resourceFolder = "Sounds";

    void Visit(engine::FieldVisitor& v) override {
        v.Field("sfxAS", sfxAS);
        v.Field("resourceFolder", resourceFolder);
    }
    static inline const std::string TAP = "tap";  // every button's click
    static constexpr float TAP_VOLUME = 0.5f;

    void OnCreate() override;
    void OnManagerDestroy() override;

    // Once at volume (0 to 1). A key without a clip logs "<folder>/<key> not exist" and is tried
    // again at the next call. Nothing is loaded or played unless the engine runs and sound is on.
    void PlaySFX(const std::string& key, float volume);
    // Creates the empty clip map if it is missing.
    void Serialize();
    // The loaded clips by key (created first if missing).
    const ClipMap& Dict();

  private:
    std::unique_ptr<ClipMap> dict;  // created on first need, never emptied
};
