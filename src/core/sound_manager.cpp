/*
 * Plays effects by key through one audio source and ties a tap sound to button clicks. OnCreate
 * installs PlayTap as the static click handler and finds or adds the source; PlaySFX then takes
 * the clip from the map, loading it on a miss, and OnManagerDestroy removes the handler.
 */
#include "core/sound_manager.h"

#include "platform/ui/button.h"

#include "core/user_settings.h"
#include "platform/engine/resources.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(SoundManager, "SoundManager");

namespace {
void PlayTap() {
    if (SoundManager* sounds = SoundManager::Instance())
        sounds->PlaySFX(SoundManager::TAP, SoundManager::TAP_VOLUME);
}
}  // namespace

void SoundManager::OnManagerDestroy() {
    // Cleared only while it is still PlayTap, so a handler installed since by other code stays.
    if (engine::Button::onAnyClick == &PlayTap) engine::Button::onAnyClick = nullptr;
}

void SoundManager::OnCreate() {
    // Comes before the early return, or a source assigned in the scene would leave clicks silent.
    engine::Button::onAnyClick = &PlayTap;
    if (sfxAS) return;
    sfxAS = GetComponent<engine::AudioSource>();
    if (!sfxAS) sfxAS = gameObject()->AddComponent<engine::AudioSource>();
}

void SoundManager::Serialize() {
    if (!dict) dict = std::make_unique<ClipMap>();
}

const SoundManager::ClipMap& SoundManager::Dict() {
    Serialize();
    return *dict;
}

void SoundManager::PlaySFX(const std::string& key, float volume) {
    if (!engine::Runtime::Exists() || !engine::Runtime::Get().IsPlaying()) return;
    // A settings manager that has shut down (after quit) counts as sound off.
    UserSettings* settings = UserSettings::Instance();
    if (!settings || !settings->SoundOn()) return;

    Serialize();
    ClipMap& clips = *dict;
    auto it = clips.find(key);
    if (it == clips.end()) {
        std::string path = resourceFolder + "/" + key;
        auto clip = engine::Resources::Load<engine::AudioClip>(path);
        if (!clip) {
            engine::Log::Error(path + " not exist");
            return;
        }
        it = clips.emplace(key, std::move(clip)).first;
    }
    if (sfxAS) sfxAS->PlayOneShot(*it->second, volume);
}
