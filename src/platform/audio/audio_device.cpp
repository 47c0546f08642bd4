#include "platform/audio/audio_device.h"

#include "platform/audio/mixer_audio_device.h"
#include "platform/audio/null_audio_device.h"

namespace engine::Audio {
namespace {
std::unique_ptr<AudioDevice>& Current() {
    static std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    return device;
}
}  // namespace

AudioDevice& Get() {
    return *Current();
}

void Set(std::unique_ptr<AudioDevice> device) {
    // The old device goes first: SDL has one mixer, and a new one cannot open while it lives.
    Current().reset();
    Current() = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

AudioDevice& Open(bool headless) {
    Set(nullptr);
    if (!headless) {
        if (auto mixer = MixerAudioDevice::Open()) Set(std::move(mixer));
    }
    return Get();
}

void Close() {
    Set(nullptr);
}

}  // namespace engine::Audio
