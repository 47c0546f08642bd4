#pragma once
// Where one-shot sounds go: an abstract device, and the process-wide access point to the
// current one. Main thread only.
#include <memory>
#include <string>

namespace engine {

class AudioClip;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Starts the clip on its own voice, so one-shots overlap; volume in [0, 1].
    // False when it cannot sound (clip without samples for this device, device paused).
    virtual bool PlayOneShot(const AudioClip& clip, float volume) = 0;
    // Application pause: sounding one-shots hold their place until ResumeAll.
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
    // One-shots still sounding, paused ones included.
    virtual int PlayingCount() const = 0;
    // Stops the one-shots (the music plays on).
    virtual void StopAll() = 0;
    // One looping music track on a voice of its own, replacing the one before; it holds its
    // place through PauseAll like the one-shots. False when it cannot sound (no samples).
    virtual bool PlayMusic(const AudioClip& clip, float volume) = 0;
    virtual void StopMusic() = 0;
    // Started and not stopped; a paused track counts as playing.
    virtual bool MusicPlaying() const = 0;
    // "null", or "sdl/<driver>" such as "sdl/pulseaudio" or "sdl/dummy".
    virtual std::string Name() const = 0;
};

namespace Audio {
// The current device; a null device until one is opened or set.
AudioDevice& Get();
// Replaces (and closes) the current device; null sets a fresh null device.
void Set(std::unique_ptr<AudioDevice> device);
// Headless: the null device. Otherwise the SDL mixer on the system's audio device, else on
// SDL's dummy driver, else (with one info line) the null device. Load clips after this.
AudioDevice& Open(bool headless);
// Stops every sound and releases the system device (shutdown).
void Close();
}  // namespace Audio

}  // namespace engine
