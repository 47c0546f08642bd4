#include "platform/audio/mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"

namespace engine {
namespace {
constexpr int FREQUENCY = 44100;
constexpr int STEREO = 2;
constexpr int CHUNK_FRAMES = 1024;  // about 23 ms: low latency without underruns on phones
constexpr int FIRST_CHANNELS = 16;
constexpr int MAX_CHANNELS = 64;  // beyond this the oldest one-shot gives way
constexpr int MUSIC_CHANNEL = 0;
constexpr int EFFECTS = 1;  // the one-shots' group tag: every channel but the music's

void TagEffectChannels() {
    Mix_GroupChannels(MUSIC_CHANNEL + 1, Mix_AllocateChannels(-1) - 1, EFFECTS);
}
int Volume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// SDL's error text of the failed step, or empty on success.
std::string TryOpen(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    std::string error;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
    } else if (Mix_OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, STEREO, CHUNK_FRAMES) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return error;
}
}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open() {
    std::string error = TryOpen(nullptr);
    // Machines without sound (CI, servers) still get a real mixer, on the dummy driver.
    if (!error.empty() && !TryOpen("dummy").empty()) {
        Log::Infof("Audio: no audio device ({}); sound is off", error);
        return nullptr;
    }
    Mix_AllocateChannels(FIRST_CHANNELS);
    Mix_ReserveChannels(1);
    TagEffectChannels();
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice());
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioDevice::FreeChannel() {
    int channel = Mix_GroupAvailable(EFFECTS);
    if (channel >= 0) return channel;
    const int count = Mix_AllocateChannels(-1);
    if (count < MAX_CHANNELS) {
        Mix_AllocateChannels(std::min(count * 2, MAX_CHANNELS));
        TagEffectChannels();
        return Mix_GroupAvailable(EFFECTS);
    }
    channel = Mix_GroupOldest(EFFECTS);
    if (channel >= 0) Mix_HaltChannel(channel);
    return channel;
}

bool MixerAudioDevice::PlayOneShot(const AudioClip& clip, float volume) {
    // A channel started now would sound at once, although the application is in the background.
    if (paused_) return false;
    if (!clip.Chunk()) {
        if (!warnedNoSamples_)
            Log::Warningf("Audio: clip '{}' has no samples: it was loaded before the mixer opened",
                          clip.Name());
        warnedNoSamples_ = true;
        return false;
    }
    const int channel = FreeChannel();
    if (channel < 0) return false;
    // Volume first, so the first samples already have it.
    Mix_Volume(channel, Volume(volume));
    return Mix_PlayChannel(channel, clip.Chunk(), 0) >= 0;
}

void MixerAudioDevice::PauseAll() {
    paused_ = true;
    Mix_Pause(-1);
}

void MixerAudioDevice::ResumeAll() {
    paused_ = false;
    Mix_Resume(-1);
}

int MixerAudioDevice::PlayingCount() const {
    return Mix_Playing(-1) - Mix_Playing(MUSIC_CHANNEL);
}

void MixerAudioDevice::StopAll() {
    Mix_HaltGroup(EFFECTS);
}

bool MixerAudioDevice::PlayMusic(const AudioClip& clip, float volume) {
    if (!clip.Chunk()) return false;
    Mix_Volume(MUSIC_CHANNEL, Volume(volume));
    if (Mix_PlayChannel(MUSIC_CHANNEL, clip.Chunk(), -1) < 0) return false;
    // Started in the background, it waits for the application to come back.
    if (paused_) Mix_Pause(MUSIC_CHANNEL);
    return true;
}

void MixerAudioDevice::StopMusic() {
    Mix_HaltChannel(MUSIC_CHANNEL);
}

bool MixerAudioDevice::MusicPlaying() const {
    return Mix_Playing(MUSIC_CHANNEL) != 0;
}

std::string MixerAudioDevice::Name() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("sdl/") + (driver ? driver : "unknown");
}

}  // namespace engine
