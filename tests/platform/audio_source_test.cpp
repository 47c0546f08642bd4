/*
 * Checks the path from a clip file to a playing sound: resource loading with its cache of hits and
 * misses, then AudioSource components that hand one-shots to the current audio device. The fixture
 * installs a NullAudioDevice after the engine is up and keeps a raw pointer to it, so a test can
 * play through the engine and read back what the device recorded. Audio is reset before the engine
 * is torn down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_test_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/log/log.h"

using namespace engine;

namespace {
class AudioSourceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto d = std::make_unique<NullAudioDevice>();
        // Taken before the move below, which empties d; from then on Audio owns the device and
        // this pointer only observes it.
        device = d.get();
        Audio::Set(std::move(d));
    }
    void TearDown() override {
        Audio::Set(nullptr);
        EngineTest::TearDown();
    }
    NullAudioDevice* device = nullptr;
};
}  // namespace

TEST_F(AudioSourceTest, ClipsLoadFromResourcesOnceAndMissingOnesSilently) {
    Assets::SetRoot(std::string(VORPLEX_BINARY_DIR) + "/assets");
    LogCapture log;
    auto a = Resources::Load<AudioClip>("Sounds/punch");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name(), "punch");
    EXPECT_GT(a->Length(), 0.0f);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/punch"), a);
    // The second request returned the same clip and did not raise the count, so LoadCount counts
    // trips to the files, not calls.
    EXPECT_EQ(Resources::LoadCount(), 1);

    // Missing: empty, left to the caller to report, and remembered: asked again, no file is read...
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/nothing"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/nothing"));
    EXPECT_EQ(Resources::LoadCount(), 2);
    EXPECT_TRUE(log.Lines().empty());
    // ...until the files may have changed: another assets folder, or a file written into it.
    Assets::SetRoot(dir_.string());
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/nothing"));
    // The new root dropped the remembered miss, so this request went to the files again: one hit
    // plus two misses makes 3.
    EXPECT_EQ(Resources::LoadCount(), 3);
    std::filesystem::create_directories(dir_ / "Resources/Sounds");
    std::filesystem::copy_file(std::string(VORPLEX_BINARY_DIR) + "/assets/Resources/Sounds/punch.wav",
                               (dir_ / "Resources/Sounds/nothing.wav").string());
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/nothing")) << "still the remembered miss";
    Resources::ForgetMisses();
    EXPECT_TRUE(Resources::Load<AudioClip>("Sounds/nothing"));
    // This test puts no punch.wav under the new root, so an equal pointer can only come from the
    // cache.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/punch"), a) << "hits stay";
}

TEST_F(AudioSourceTest, BrokenClipFileLogsOneErrorNamingIt) {
    WriteAsset("Resources/Sounds/bad.wav", "not a sound");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/bad"));
    // Unlike a missing clip, which loads as empty without a log line, a file that exists but
    // cannot be read is reported by the loader itself.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("Resources/Sounds/bad.wav")) << log.Lines()[0].text;
}

TEST_F(AudioSourceTest, OneShotsOverlapAtSourceVolumeTimesScale) {
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->volume = 0.5f;
    const AudioClip clip("punch", 0.4f);
    EXPECT_TRUE(source->PlayOneShot(clip, 0.6f));
    EXPECT_TRUE(source->PlayOneShot(clip, 1.0f));
    ASSERT_EQ(device->OneShots().size(), 2u);
    // The device receives the product: 0.5 * 0.6 = 0.3 for the first shot and 0.5 * 1.0 = 0.5 for
    // the second.
    EXPECT_FLOAT_EQ(device->OneShots()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(device->OneShots()[1].volume, 0.5f);
    EXPECT_EQ(device->PlayingCount(), 2);
}

TEST_F(AudioSourceTest, DisabledSourceOrInactiveObjectPlaysNothing) {
    GameObject* g = GameObject::Create("Speaker");
    auto* source = g->AddComponent<AudioSource>();
    const AudioClip clip("punch", 0.4f);
    LogCapture log;
    source->SetEnabled(false);
    EXPECT_FALSE(source->PlayOneShot(clip, 1.0f));
    // Enabled again so that the next refusal can only come from the inactive object.
    source->SetEnabled(true);
    g->SetActive(false);
    EXPECT_FALSE(source->PlayOneShot(clip, 1.0f));
    EXPECT_TRUE(device->OneShots().empty());
    // Both refusals give the same text, and the warning is repeated for each attempt.
    EXPECT_EQ(log.Count(LogLevel::Warning, "AudioSource: Speaker: cannot play 'punch' on a disabled source"),
              2);
}

TEST_F(AudioSourceTest, SceneFilesSetTheVolume) {
    WriteAsset("Scenes/S.json",
               R"({"objects":[{"name":"Speaker","components":[{"type":"AudioSource","volume":0.25}]}]})");
    SceneManager::LoadSceneAsync("S", LoadSceneMode::Single);
    Frames(1);
    auto* source = SceneManager::GetSceneByName("S")->Root(0)->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 0.25f);
}

TEST_F(AudioSourceTest, ApplicationPauseHoldsTheDevice) {
    rt_->AddSystem(std::make_shared<AudioSystem>());
    const AudioClip clip("win", 1.0f);
    device->PlayOneShot(clip, 1.0f);
    rt_->SetPaused(true);
    EXPECT_TRUE(device->Paused());
    // Five seconds would end the one-second clip five times over; it still counts as playing
    // because a paused device does not advance.
    device->Advance(5.0f);
    EXPECT_EQ(device->PlayingCount(), 1);
    rt_->SetPaused(false);
    EXPECT_FALSE(device->Paused());
}
