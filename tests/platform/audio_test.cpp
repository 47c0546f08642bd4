/*
 * Exercises the WAV loader and both audio devices, the null one and the SDL mixer, then inspects
 * the built sound assets sample by sample. Most input is written on the spot: WriteWav assembles a
 * tone byte by byte through Put, and ScratchDir keeps each test's files apart. Audio::Open chooses
 * the device and has to come before loading a clip meant for the mixer, because a clip gets its
 * mixer chunk only while the mixer is open. The fixture closes audio around each test, so no
 * device or driver setting carries over.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_device.h"
#include "platform/log/log.h"

namespace {
namespace Audio = engine::Audio;
using engine::AudioClip;
using engine::AudioDevice;
using engine::LogCapture;
using engine::LogLevel;

namespace fs = std::filesystem;

// Names the folder after the running test, so equal file names in two tests do not collide. It
// must be called from inside a test, since current_test_info() is null elsewhere.
fs::path ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(::testing::TempDir()) / "vorplex_audio" / info->name();
    fs::create_directories(dir);
    return dir;
}

// Appends the low bytes of value, least significant first, as WAV headers and samples need.
// Put(out, 1000, 4) adds E8 03 00 00. Keep bytes at 4 or below: a larger count would shift a
// 32-bit value by 32 or more, which is undefined.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A PCM WAV of a quiet 440 Hz tone.
std::string WriteWav(const fs::path& path, int rate, int channels, int bits, int frames) {
    // Bytes for one frame across all channels: 16-bit mono and 8-bit stereo both give 2.
    const std::uint32_t block = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataBytes = block * static_cast<std::uint32_t>(frames);
    std::string out = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data header make 36, plus the samples.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    // The format chunk holds 16 bytes, and the 1 after it marks plain PCM. The fields below must
    // keep this order and these widths.
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(channels), 2);
    Put(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, for example 44100 * 2 = 88200 for 16-bit mono; the next field is the bytes
    // per frame.
    Put(out, static_cast<std::uint32_t>(rate) * block, 4);
    Put(out, block, 2);
    Put(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    Put(out, dataBytes, 4);
    for (int f = 0; f < frames; ++f) {
        const double v = 0.25 * std::sin(2.0 * 3.14159265 * 440.0 * f / rate);
        for (int c = 0; c < channels; ++c) {
            // 8-bit WAV samples are unsigned with silence at 128, so this tone swings between
            // about 96 and 160. 16-bit samples are signed around 0 and reach about 8192.
            if (bits == 8)
                Put(out, static_cast<std::uint32_t>(128 + std::lround(v * 127)), 1);
            else
                Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))), 2);
        }
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << out;
    return path.string();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Compares levels with >=, so it relies on the LogLevel values rising with severity.
int CountAtLeast(const LogCapture& log, LogLevel level) {
    return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                          [&](const engine::LogLine& l) { return l.level >= level; }));
}

// Every test starts and ends on the null device, and the mixer tests on SDL's dummy driver.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before a test opens the mixer, because SDL reads this variable when its audio
        // starts. The last argument overwrites a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Audio::Close();
    }
    void TearDown() override {
        Audio::Close();
        // A test may have left another driver name behind, so the dummy one is put back.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(AudioTest, WavLengthAndNameOnBothDevices) {
    struct Case {
        const char* file;
        int rate, channels, bits, frames;
        float seconds;
    };
    // The expected seconds are frames / rate: 22050 / 44100 = 0.5, 2205 / 22050 = 0.1 and 60000 /
    // 48000 = 1.25. The channel count must not enter into it, which the stereo case checks.
    const Case cases[] = {
        {"mono16.wav", 44100, 1, 16, 22050, 0.5f},
        {"stereo8.wav", 22050, 2, 8, 2205, 0.1f},
        {"mono16-48k.wav", 48000, 1, 16, 60000, 1.25f},
    };
    for (bool headless : {true, false}) {
        // The second pass opens the mixer with no Close in between, so Open has to replace the
        // current device.
        Audio::Open(headless);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (headless ? " headless" : " mixer"));
            auto clip =
                AudioClip::LoadWav(WriteWav(ScratchDir() / c.file, c.rate, c.channels, c.bits, c.frames));
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->Name(), fs::path(c.file).stem().string());
            // The mixer resamples to its own rate, which may cost a sample or two.
            EXPECT_NEAR(clip->Length(), c.seconds, headless ? 1e-4 : 2e-3);
            // Only the mixer needs decoded samples. With the null device a clip carries just its
            // name and length.
            EXPECT_EQ(clip->Chunk() != nullptr, !headless);
        }
    }
}

TEST_F(AudioTest, BrokenOrMissingFileGivesEmptyAndOneErrorLine) {
    const fs::path dir = ScratchDir();
    WriteBytes(dir / "garbage.wav", "this is not a sound at all, just some text");
    WriteBytes(dir / "empty.wav", "");
    // Claims 1000 more bytes but ends after the "fmt " tag, 16 bytes in, so the header starts well
    // and then breaks off.
    std::string truncated = "RIFF";
    Put(truncated, 1000, 4);
    truncated += "WAVEfmt ";
    WriteBytes(dir / "truncated.wav", truncated);
    for (bool headless : {true, false}) {
        Audio::Open(headless);
        for (const char* file : {"missing.wav", "garbage.wav", "empty.wav", "truncated.wav"}) {
            SCOPED_TRACE(std::string(file) + (headless ? " headless" : " mixer"));
            LogCapture log;
            const std::string path = (dir / file).string();
            EXPECT_FALSE(AudioClip::LoadWav(path));
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            EXPECT_NE(log.Lines()[0].text.find("AudioClip: " + path + ": "), std::string::npos)
                << log.Lines()[0].text;
        }
    }
}

TEST_F(AudioTest, NullDeviceRecordsOverlappingOneShots) {
    EXPECT_EQ(Audio::Open(true).Name(), "null");
    // A cast to a reference throws if the device is of another type, so the test cannot go on with
    // the wrong one.
    auto& device = dynamic_cast<engine::NullAudioDevice&>(Audio::Get());
    const AudioClip longClip("long", 0.3f), shortClip("short", 0.1f);

    EXPECT_TRUE(device.PlayOneShot(longClip, 1.0f));
    EXPECT_TRUE(device.PlayOneShot(shortClip, 0.5f));
    EXPECT_TRUE(device.PlayOneShot(longClip, 0.25f));
    ASSERT_EQ(device.OneShots().size(), 3u);
    const std::pair<std::string, float> expected[] = {{"long", 1.0f}, {"short", 0.5f}, {"long", 0.25f}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(device.OneShots()[i].clip, expected[i].first);
        EXPECT_EQ(device.OneShots()[i].volume, expected[i].second);
    }
    EXPECT_EQ(device.PlayingCount(), 3);
    // The 0.1 s clip has ended, while the two 0.3 s clips have 0.1 s left.
    device.Advance(0.2f);
    EXPECT_EQ(device.PlayingCount(), 2);

    // Paused: nothing runs on and nothing new starts, as on the phone in the background.
    device.PauseAll();
    device.Advance(1.0f);
    EXPECT_FALSE(device.PlayOneShot(shortClip, 1.0f));
    EXPECT_EQ(device.PlayingCount(), 2);
    EXPECT_EQ(device.OneShots().size(), 3u);
    device.ResumeAll();
    // Slightly more than the 0.1 s that remains, so float rounding cannot leave a clip just short
    // of its end. The second advanced during the pause did not count.
    device.Advance(0.11f);
    EXPECT_EQ(device.PlayingCount(), 0);

    device.PlayOneShot(longClip, 1.0f);
    device.StopAll();
    EXPECT_EQ(device.PlayingCount(), 0);

    // A long headless run keeps the latest one-shots only, in order.
    device.ClearOneShots();
    // Each shot's volume below is its own index, which turns the record into a list of sequence
    // numbers.
    const AudioClip quiet("quiet", 0.0f);
    for (std::size_t i = 0; i < 3 * engine::NullAudioDevice::RECORD_LIMIT; ++i)
        device.PlayOneShot(quiet, static_cast<float>(i));
    EXPECT_LE(device.OneShots().size(), engine::NullAudioDevice::RECORD_LIMIT);
    EXPECT_EQ(device.OneShots().back().volume,
              static_cast<float>(3 * engine::NullAudioDevice::RECORD_LIMIT - 1));
    // Kept shots must be consecutive: if 3 remain and the last is 11, the first has to be 9, since
    // 9 + 2 = 11.
    EXPECT_EQ(device.OneShots().front().volume + static_cast<float>(device.OneShots().size() - 1),
              device.OneShots().back().volume);
}

TEST_F(AudioTest, MixerOpensOnDummyDriverWithoutWarnings) {
    // A machine without sound, and one whose configured driver does not exist, both end on dummy.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        // Capturing starts before Open so that a warning logged while falling back to another
        // driver would be counted.
        LogCapture log;
        EXPECT_EQ(Audio::Open(false).Name(), "sdl/dummy");
        EXPECT_EQ(CountAtLeast(log, LogLevel::Warning), 0);
        Audio::Close();
        // After Close there is still a device to call: Get hands out the null one.
        EXPECT_EQ(Audio::Get().Name(), "null");
    }
}

TEST_F(AudioTest, MixerOverlapsOneShotsBeyondItsFirstChannels) {
    Audio::Open(false);
    // At five seconds the clip outlasts the loop below, so the shots pile up instead of freeing
    // channels by ending.
    auto clip = AudioClip::LoadWav(WriteWav(ScratchDir() / "long.wav", 44100, 1, 16, 44100 * 5));
    ASSERT_TRUE(clip);
    AudioDevice& device = Audio::Get();
    // More one-shots than the mixer starts with, and more than its cap (the oldest gives way).
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(device.PlayOneShot(*clip, 0.1f)) << i;
    device.StopAll();
    EXPECT_EQ(device.PlayingCount(), 0);

    device.PauseAll();
    EXPECT_FALSE(device.PlayOneShot(*clip, 1.0f));
    device.ResumeAll();
    EXPECT_TRUE(device.PlayOneShot(*clip, 1.0f));

    LogCapture log;
    // Made from a name and a length only, so it has no chunk for the mixer to play.
    const AudioClip bare("bare", 1.0f);
    EXPECT_FALSE(device.PlayOneShot(bare, 1.0f));
    EXPECT_FALSE(device.PlayOneShot(bare, 1.0f));
    // Both attempts are refused, but the mixer warns just once for the repeated clip.
    EXPECT_EQ(CountAtLeast(log, LogLevel::Warning), 1);
}

TEST_F(AudioTest, MixerLoopsTheMusicApartFromTheOneShots) {
    Audio::Open(false);
    auto music = AudioClip::LoadWav(WriteWav(ScratchDir() / "music.wav", 22050, 1, 16, 22050));
    auto shot = AudioClip::LoadWav(WriteWav(ScratchDir() / "shot.wav", 44100, 1, 16, 44100 * 5));
    ASSERT_TRUE(music && shot);
    AudioDevice& device = Audio::Get();
    ASSERT_TRUE(device.PlayMusic(*music, 0.3f));
    EXPECT_TRUE(device.MusicPlaying());
    EXPECT_EQ(device.PlayingCount(), 0);  // the music is not a one-shot
    // Past the channel cap the oldest one-shot gives way, never the music.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(device.PlayOneShot(*shot, 0.1f)) << i;
    EXPECT_TRUE(device.MusicPlaying());
    device.StopAll();
    // StopAll ends the one-shots only; the music runs until StopMusic.
    EXPECT_TRUE(device.MusicPlaying());
    device.PauseAll();
    EXPECT_TRUE(device.MusicPlaying());  // held, not stopped
    device.ResumeAll();
    device.StopMusic();
    EXPECT_FALSE(device.MusicPlaying());
    // Music needs a chunk as well, so a clip without samples is refused here too.
    EXPECT_FALSE(device.PlayMusic(AudioClip("bare", 1.0f), 0.3f));
}

TEST_F(AudioTest, MusicLoopIsSmallQuietAndSeamless) {
    const std::string path = (fs::path(VORPLEX_BINARY_DIR) / "assets/Resources/Sounds/music.wav").string();
    ASSERT_TRUE(fs::exists(path)) << path << " is missing: build the 'sounds' target";
    EXPECT_LT(fs::file_size(path), 1u << 20);
    SDL_AudioSpec format;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    ASSERT_TRUE(SDL_LoadWAV(path.c_str(), &format, &data, &bytes)) << SDL_GetError();
    // Two bytes per sample. The data is copied out so that SDL's buffer can be freed at once.
    std::vector<std::int16_t> s(bytes / 2);
    std::memcpy(s.data(), data, s.size() * 2);
    SDL_FreeWAV(data);
    // Must hold before the length is worked out: only in mono does the number of samples equal the
    // number of frames.
    ASSERT_EQ(format.channels, 1);
    const double seconds = static_cast<double>(s.size()) / format.freq;
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 16.0);
    int peak = 0, step = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Widened to int first, because -32768 has no positive counterpart in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        // The largest jump between neighbours inside the loop becomes the limit for the jump from
        // the last sample back to the first.
        if (i > 0) step = std::max(step, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_LE(peak, 16500);  // -6 dBFS: quiet under the effects
    EXPECT_GT(peak, 8000);   // but not silent
    // The end runs into the start like any two neighbouring samples.
    EXPECT_LE(std::abs(s.front() - s.back()), step);
}

TEST_F(AudioTest, EverySoundEffectIsBuiltDistinctAndClean) {
    const fs::path dir = fs::path(VORPLEX_BINARY_DIR) / "assets/Resources/Sounds";
    const char* keys[] = {"jump-02", "punch", "bubble", "hit-03", "explosion", "tearing",
                          "collect", "block", "win",    "lose",   "tap"};
    // Keeps the samples of each sound for the pairwise comparison after the loop.
    std::vector<std::vector<std::int16_t>> samples;
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const std::string path = (dir / (std::string(key) + ".wav")).string();
        ASSERT_TRUE(fs::exists(path)) << path << " is missing: build the 'sounds' target";
        auto clip = AudioClip::LoadWav(path);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->Length(), 0.05f);
        EXPECT_LE(clip->Length(), 2.5f);

        // Read a second time through SDL, because the clip loaded on the null device has no
        // samples to inspect.
        SDL_AudioSpec wavSpec;
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        ASSERT_TRUE(SDL_LoadWAV(path.c_str(), &wavSpec, &data, &bytes)) << SDL_GetError();
        EXPECT_EQ(wavSpec.freq, 44100);
        EXPECT_EQ(wavSpec.channels, 1);
        EXPECT_EQ(wavSpec.format, AUDIO_S16LSB);
        std::vector<std::int16_t> s(bytes / 2);
        std::memcpy(s.data(), data, s.size() * 2);
        SDL_FreeWAV(data);
        // front() and back() below are undefined on an empty vector, so the test has to stop here.
        ASSERT_FALSE(s.empty());

        // Peak near -1 dBFS (29204): loud, never clipped. Faded ends: no click at start or stop.
        int peak = 0;
        for (std::int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_NEAR(peak, 29204, 300);
        EXPECT_LT(std::abs(static_cast<int>(s.front())), 100);
        EXPECT_LT(std::abs(static_cast<int>(s.back())), 100);
        samples.push_back(std::move(s));
    }
    // Starting b at a + 1 compares each pair once, 55 pairs for 11 sounds. Index a fits both keys
    // and samples because a failed ASSERT above leaves the test rather than skipping a sound.
    for (std::size_t a = 0; a < samples.size(); ++a)
        for (std::size_t b = a + 1; b < samples.size(); ++b)
            EXPECT_NE(samples[a], samples[b]) << keys[a] << " and " << keys[b] << " are the same sound";
}

}  // namespace
