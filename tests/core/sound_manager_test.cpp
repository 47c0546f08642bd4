/*
 * Checks SoundManager against a null audio device that records one-shot plays. PlaySFX first
 * consults the stored sound preference, then looks the key up in the manager's own map, loads the
 * clip from resourceFolder on a miss, and plays it on sfxAS. The tests follow these stages through
 * the recorded plays, the resource load count, the map and the log. Preferences and the audio
 * device are global, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/sound_manager.h"
#include "core/user_settings.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/engine_test_support.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {
class SoundManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Preferences::Set(nullptr);
        auto d = std::make_unique<engine::NullAudioDevice>();
        // The pointer is taken before the move; ownership goes to engine::Audio, so device must
        // not be used after TearDown clears it.
        device = d.get();
        engine::Audio::Set(std::move(d));
    }
    void TearDown() override {
        engine::Audio::Set(nullptr);
        engine::Preferences::Set(nullptr);
        EngineTest::TearDown();
    }
    // The build's real sound effects.
    void UseBuildAssets() { engine::Assets::SetRoot(std::string(VORPLEX_BINARY_DIR) + "/assets"); }
    size_t Played() const { return device->OneShots().size(); }

    engine::NullAudioDevice* device = nullptr;
};

// Calls PlaySFX from its destruction, which comes while the runtime is shutting down.
class PlayOnDestroy : public engine::Behaviour {
  public:
    SoundManager* sounds = nullptr;
    void OnDestroy() override {
        if (sounds) sounds->PlaySFX("punch", 1.0f);
    }
};
ENGINE_REGISTER_COMPONENT(PlayOnDestroy, "TestPlayOnDestroy");
}  // namespace

TEST_F(SoundManagerTest, TheTenEffectsPlayTheirOwnClips) {
    UseBuildAssets();
    // Pairs of clip name and volume; the device must record them in this order.
    const std::pair<const char*, float> effects[] = {
        {"jump-02", 0.6f}, {"punch", 1.0f},   {"bubble", 1.0f}, {"hit-03", 1.0f}, {"explosion", 1.0f},
        {"tearing", 1.0f}, {"collect", 1.0f}, {"block", 1.0f},  {"win", 1.0f},    {"lose", 1.0f},
    };
    LogCapture log;
    SoundManager* sounds = SoundManager::Instance();
    for (auto [key, volume] : effects)
        sounds->PlaySFX(key, volume);

    ASSERT_EQ(Played(), 10u);
    std::set<const engine::AudioClip*> clips;
    // Collects the clip pointers: two keys sharing one clip would leave fewer than ten.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(device->OneShots()[i].clip, effects[i].first);
        EXPECT_FLOAT_EQ(device->OneShots()[i].volume, effects[i].second);
        ASSERT_TRUE(sounds->Dict().count(effects[i].first));
        clips.insert(sounds->Dict().at(effects[i].first).get());
    }
    EXPECT_EQ(clips.size(), 10u);
    EXPECT_TRUE(log.Lines().empty());
    const SoundManager::ClipMap* map = &sounds->Dict();
    // Run again, Serialize must neither replace nor empty the map: same address, still ten clips.
    sounds->Serialize();  // an existing map stays as it is
    EXPECT_EQ(&sounds->Dict(), map);
    EXPECT_EQ(map->size(), 10u);
}

TEST_F(SoundManagerTest, FirstCallLoadsAndLaterCallsReuseTheClipAndOverlap) {
    UseBuildAssets();
    SoundManager* sounds = SoundManager::Instance();
    sounds->PlaySFX("punch", 1.0f);
    EXPECT_EQ(Resources::LoadCount(), 1);
    Resources::ClearCache();  // the manager's own map serves later calls, not the resource cache
    sounds->PlaySFX("punch", 1.0f);
    sounds->PlaySFX("punch", 0.5f);
    EXPECT_EQ(Resources::LoadCount(), 1);
    // Same frame: every copy sounds at once, on the manager's one source.
    EXPECT_EQ(Played(), 3u);
    EXPECT_EQ(device->PlayingCount(), 3);
    EXPECT_EQ(sounds->gameObject()->GetComponents<engine::AudioSource>().size(), 1u);
}

TEST_F(SoundManagerTest, MissingClipLogsEachTimeAndIsTriedAgain) {
    UseBuildAssets();
    SoundManager* sounds = SoundManager::Instance();
    LogCapture log;
    sounds->PlaySFX("nope", 1.0f);
    sounds->PlaySFX("nope", 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Sounds/nope not exist"), 2);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(Resources::LoadCount(), 1) << "asked again, the resources remember the miss: no file read";
    // A miss is not put in the map, which is why the second call asks the resources again and logs
    // again.
    EXPECT_FALSE(sounds->Dict().count("nope"));

    sounds->resourceFolder = "Music";
    // The folder is read when a clip is loaded; punch is not in the map yet, so it is looked for
    // under Music.
    sounds->PlaySFX("punch", 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Music/punch not exist"), 1);
    EXPECT_EQ(Played(), 0u);
}

TEST_F(SoundManagerTest, StoredSoundPreferenceDecidesAndSilenceLoadsNothing) {
    UseBuildAssets();
    // A missing preference means on, and a stored one means on when it is above zero: 1 and 5
    // play, 0 and -1 do not. Each case has its own key, since a clip already in the map would add
    // no load and upset the count.
    const struct {
        const char* key;
        bool store;
        int value;
        bool plays;
    } cases[] = {{"win", false, 0, true},
                 {"lose", true, 0, false},
                 {"block", true, 1, true},
                 {"collect", true, 5, true},
                 {"tearing", true, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Preferences::Set(nullptr);
        device->ClearOneShots();
        int loads = Resources::LoadCount();
        if (c.store) engine::Preferences::Get().SetInt("SoundOn", c.value);
        SoundManager::Instance()->PlaySFX(c.key, 1.0f);
        EXPECT_EQ(Played(), c.plays ? 1u : 0u);
        EXPECT_EQ(Resources::LoadCount() - loads, c.plays ? 1 : 0);
        // A muted call stops before the clip is loaded, so it leaves no map entry.
        EXPECT_EQ(SoundManager::Instance()->Dict().count(c.key), c.plays ? 1u : 0u);
    }

    // Switching off takes effect at the next call.
    engine::Preferences::Set(nullptr);
    device->ClearOneShots();
    // The win clip is in the map since the first case; one play with sound on and one muted call
    // make a count of 1.
    SoundManager::Instance()->PlaySFX("win", 1.0f);
    UserSettings::Instance()->SetSoundOn(false);
    SoundManager::Instance()->PlaySFX("win", 1.0f);
    EXPECT_EQ(Played(), 1u);
}

TEST_F(SoundManagerTest, NothingLoadsOrPlaysOnceTheEngineStops) {
    UseBuildAssets();
    SoundManager* sounds = SoundManager::Instance();
    // Nothing has been played before the reset, so a load or play counted afterwards comes from
    // the probe's OnDestroy.
    engine::GameObject::Create("Probe")->AddComponent<PlayOnDestroy>()->sounds = sounds;
    rt_.reset();
    // The device belongs to engine::Audio, not the runtime, so its record can still be read here.
    EXPECT_EQ(Played(), 0u);
    EXPECT_EQ(Resources::LoadCount(), 0);
}

TEST_F(SoundManagerTest, EffectSourceFromSceneOwnObjectOrAdded) {
    // Created by Instance: a source of its own, with the engine's defaults.
    SoundManager* created = SoundManager::Instance();
    ASSERT_TRUE(created->sfxAS);
    EXPECT_EQ(created->sfxAS->gameObject(), created->gameObject());
    EXPECT_FLOAT_EQ(created->sfxAS->volume, 1.0f);
    EXPECT_EQ(created->resourceFolder, "Sounds");

    // Own has its source on the same object and names none; Set names its child Speaker. The
    // different volumes tell which source each manager took.
    WriteAsset("Scenes/S.json", R"({"objects":[
        {"name":"Own","components":[{"type":"AudioSource","volume":0.3},{"type":"SoundManager"}]},
        {"name":"Set","components":[{"type":"SoundManager","sfxAS":"Speaker"}],
         "children":[{"name":"Speaker","components":[{"type":"AudioSource","volume":0.7}]}]}]})");
    engine::SceneManager::LoadSceneAsync("S", engine::LoadSceneMode::Single);
    Frames(1);
    engine::Scene* s = engine::SceneManager::GetSceneByName("S");
    ASSERT_NE(s, nullptr);
    auto* own = s->Root(0)->GetComponent<SoundManager>();
    auto* set = s->Root(1)->GetComponent<SoundManager>();
    ASSERT_TRUE(own && set);
    EXPECT_FLOAT_EQ(own->sfxAS->volume, 0.3f);
    EXPECT_EQ(own->gameObject()->GetComponents<engine::AudioSource>().size(), 1u);
    EXPECT_FLOAT_EQ(set->sfxAS->volume, 0.7f);
    EXPECT_TRUE(set->gameObject()->GetComponents<engine::AudioSource>().empty());
}
