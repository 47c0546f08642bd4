/*
 * Brings the audio device in line with the music preference, one Refresh per frame. Once the two
 * agree it returns early, so the clip is loaded only when music is first wanted and is then kept
 * for restarts.
 */
#include "core/music_player.h"

#include "core/user_settings.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(MusicPlayer, "MusicPlayer");

void MusicPlayer::OnCreate() {
    // Placed in the start-up scene, it plays on across every screen.
    engine::DontDestroyOnLoad(gameObject());
}

void MusicPlayer::Refresh() {
    UserSettings* settings = UserSettings::Instance();
    // A missing settings object counts as music off.
    const bool on = settings && settings->MusicOn();
    engine::AudioDevice& device = engine::Audio::Get();
    if (!on) {
        if (device.MusicPlaying()) device.StopMusic();
        return;
    }
    // The device is asked rather than a local flag, so a loop that has stopped playing is started
    // again by the next Refresh.
    if (device.MusicPlaying() || missing_) return;
    if (!clip_) {
        const std::string path = resourceFolder + "/" + key;
        clip_ = engine::Resources::Load<engine::AudioClip>(path);
        if (!clip_) {
            engine::Log::Error(path + " not exist");
            missing_ = true;
            return;
        }
    }
    if (!device.PlayMusic(*clip_, volume)) missing_ = true;  // no samples: it would never sound
}
