#pragma once
// A sound loaded from a WAV file, ready for an AudioDevice to play.
// Loaded while a mixer device is open, it holds the samples in that device's format;
// otherwise (headless) it holds only its name and length.
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioClip {
  public:
    // Empty pointer and one error line naming the file when it is missing or not a readable WAV.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // For Resources::Load<AudioClip>("Sounds/punch"): <assets>/Resources/Sounds/punch.wav. A missing
    // file is empty without a log line (the caller reports it); a broken one logs as LoadWav does.
    static std::shared_ptr<AudioClip> LoadResource(const std::string& path);

    // A clip without samples: what the null device needs, and what tests build.
    AudioClip(std::string name, float lengthSeconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without folder and extension ("jump-02").
    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    // Samples in the mixer's format; null when loaded without an open mixer device.
    Mix_Chunk* Chunk() const { return chunk_; }

  private:
    AudioClip(std::string name, float lengthSeconds, Mix_Chunk* chunk);

    std::string name_;
    float length_ = 0.0f;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace engine
