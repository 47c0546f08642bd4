/*
 * Turns a WAV path into a shared clip. LoadResource resolves the path under Resources and hands it
 * to LoadWav, which asks the mixer whether a device is open and picks one of two decoders by the
 * answer. Both take the length from the decoded byte count through SecondsOf.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "platform/engine/assets.h"
#include "platform/log/log.h"

namespace engine {
namespace {
// Integer division drops a trailing partial frame: 176400 bytes of 16-bit stereo are 44100 frames
// of 4 bytes, 1 second at 44100 Hz.
float SecondsOf(Uint32 bytes, int frequency, Uint16 format, int channels) {
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frameBytes <= 0 || frequency <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(bytes / frameBytes) / frequency);
}
}  // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(lengthSeconds) {}

AudioClip::AudioClip(std::string name, float lengthSeconds, Mix_Chunk* chunk)
    : name_(std::move(name)), length_(lengthSeconds), chunk_(chunk) {}

AudioClip::~AudioClip() {
    // Mix_FreeChunk halts channels still playing the chunk, so dropping the last reference cuts
    // its sound short.
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        Log::Errorf("AudioClip: {}: cannot open file", path);
        return nullptr;
    }

    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels)) {
        // Converted to the open device's format once, here, not at every play.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
        if (!chunk) {
            Log::Errorf("AudioClip: {}: not a readable WAV ({})", path, Mix_GetError());
            return nullptr;
        }
        // alen counts converted bytes, so the device's spec applies here, not the file's.
        float length = SecondsOf(chunk->alen, frequency, format, channels);
        // make_shared cannot reach the private constructor.
        return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), length, chunk));
    }

    SDL_AudioSpec wavSpec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(file, 1, &wavSpec, &data, &bytes)) {
        Log::Errorf("AudioClip: {}: not a readable WAV ({})", path, SDL_GetError());
        return nullptr;
    }
    // Only the byte count and the spec are needed from here on.
    SDL_FreeWAV(data);
    return std::make_shared<AudioClip>(std::move(name),
                                       SecondsOf(bytes, wavSpec.freq, wavSpec.format, wavSpec.channels));
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path) {
    std::string file = Assets::Path("Resources/" + path + ".wav");
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
    return LoadWav(file);
}

}  // namespace engine
