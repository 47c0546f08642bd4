/*
 * Runs the settings switches, the music and the vibration through the real components, and reads
 * the outcome from the stored preferences, a silent audio device and a recording bridge. The
 * fixture swaps that device into the global audio slot before a test loads or creates anything
 * that plays, and teardown empties the audio and bridge slots again. Tests then change a
 * preference by clicking or through UserSettings, step frames where the effect needs them, and
 * check what reached the device or bridge.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/music_player.h"
#include "core/user_settings.h"
#include "core/vibration.h"
#include "meta/meta_ui_test_support.h"
#include "meta/setting_switch.h"
#include "meta/settings_panel.h"
#include "platform/android/android_bridge.h"
#include "platform/android/desktop_android_bridge.h"
#include "platform/android/fake_android_bridge.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_device.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "runner/track_contact.h"

using engine::GameObject;

namespace {
class SettingsTest : public MetaUiTest {
  protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        auto d = std::make_unique<engine::NullAudioDevice>();
        // The raw pointer has to be taken before the move, which leaves d empty.
        device = d.get();
        engine::Audio::Set(std::move(d));
        rt_->AddSystem(std::make_shared<engine::AudioSystem>());
    }
    void TearDown() override {
        // The base teardown runs first, while the audio device is still installed.
        MetaUiTest::TearDown();
        engine::Audio::Set(nullptr);
        // Some tests install a fake bridge, which must not carry over into the next test.
        engine::AndroidBridge::Set(nullptr);
    }
    // The build's screens, prefabs and sounds.
    void UseBuildAssets() { engine::Assets::SetRoot(std::string(VORPLEX_BINARY_DIR) + "/assets"); }

    // Not owned here: Audio holds the device, so this must not be used once TearDown has replaced
    // it.
    engine::NullAudioDevice* device = nullptr;
};
}  // namespace

TEST_F(SettingsTest, GearOpensSwitchesThatStoreAtOnceAndBothWaysClose) {
    UseBuildAssets();
    SettingsPanel* panel = Load<SettingsPanel>("Main");
    ASSERT_NE(panel, nullptr);
    Frames(1);
    GameObject* root = panel->gameObject();
    EXPECT_FALSE(panel->IsOpen());

    Click(root->Find("SettingsButton"));
    ASSERT_TRUE(panel->IsOpen());
    // The row name is also the object's name under Content/Panel, so each pair ties one switch to
    // the key it must write.
    const std::pair<const char*, const std::string*> rows[] = {
        {"Music", &UserSettings::MUSIC_ON_KEY},
        {"Sound", &UserSettings::SOUND_ON_KEY},
        {"Vibration", &UserSettings::VIBRATE_ON_KEY},
    };
    for (const auto& [row, key] : rows) {
        SCOPED_TRACE(row);
        GameObject* sw = root->Find(std::string("Content/Panel/") + row + "/Switch");
        ASSERT_NE(sw, nullptr);
        auto* state =
            root->Find(std::string("Content/Panel/") + row + "/State")->GetComponent<engine::Text>();
        EXPECT_EQ(state->text, "ON");  // a fresh install has everything on
        Click(sw);
        // The default of -1 is neither on nor off, so a key that was never written can't pass for
        // a stored 0.
        EXPECT_EQ(store_->GetInt(*key, -1), 0);
        EXPECT_EQ(state->text, "OFF");
        Click(sw);
        EXPECT_EQ(store_->GetInt(*key, -1), 1);
        EXPECT_EQ(state->text, "ON");
    }
    // Only the one switch tapped changes.
    Click(root->Find("Content/Panel/Sound/Switch"));
    // The loop left all three keys at 1, so after one tap on Sound only that key may read 0.
    EXPECT_EQ(store_->GetInt(UserSettings::MUSIC_ON_KEY, -1), 1);
    EXPECT_EQ(store_->GetInt(UserSettings::SOUND_ON_KEY, -1), 0);

    Click(root->Find("Content/Panel/CloseButton"));
    EXPECT_FALSE(panel->IsOpen());
    Click(root->Find("SettingsButton"));
    ASSERT_TRUE(panel->IsOpen());
    // The stored value shows again when the panel reopens.
    EXPECT_EQ(root->Find("Content/Panel/Sound/State")->GetComponent<engine::Text>()->text, "OFF");
    Tap({20.0f, 20.0f}, {20.0f, 20.0f});  // the dimmed corner, outside the panel
    EXPECT_FALSE(panel->IsOpen());
}

TEST_F(SettingsTest, MusicFollowsThePreferenceAndHoldsStillWhileTheGameIsPaused) {
    UseBuildAssets();
    ASSERT_NE(MusicPlayer::Instance(), nullptr);
    Frames(1);
    EXPECT_EQ(device->Music(), "music");
    EXPECT_GT(device->MusicVolume(), 0.0f);
    EXPECT_LT(device->MusicVolume(), 0.5f);  // quiet under the effects

    UserSettings::Instance()->SetMusicOn(false);
    Frames(1);
    EXPECT_FALSE(device->MusicPlaying());
    // Further frames would expose a player that starts the music again while the preference is
    // off.
    Frames(5);
    EXPECT_FALSE(device->MusicPlaying());
    UserSettings::Instance()->SetMusicOn(true);
    Frames(1);
    EXPECT_TRUE(device->MusicPlaying());

    rt_->SetPaused(true);
    // No frame runs after SetPaused, so the pause has to reach the device at once.
    EXPECT_TRUE(device->Paused());
    EXPECT_TRUE(device->MusicPlaying());  // holds its place rather than starting over
    rt_->SetPaused(false);
    EXPECT_FALSE(device->Paused());
    EXPECT_EQ(device->Music(), "music");
}

TEST_F(SettingsTest, MissingMusicIsReportedOnceAndTheGameGoesOn) {
    // The scratch assets folder has no sounds.
    engine::LogCapture log;
    MusicPlayer::Instance();
    // With ten frames, a player that reported the missing file on each one would push the count
    // past 1.
    Frames(10);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Sounds/music not exist"), 1);
    EXPECT_FALSE(device->MusicPlaying());
}

TEST_F(SettingsTest, PenaltiesVibrateThroughTheVibratorServiceOnlyWhenOn) {
    auto fake = std::make_unique<engine::FakeAndroidBridge>();
    engine::FakeAndroidBridge* android = fake.get();
    engine::AndroidBridge::Set(std::move(fake));
    // The flag says whether the contact should vibrate when the preference is on: true for the
    // first three keys, false for the rest.
    const std::pair<const char*, bool> keys[] = {
        {"punch", true},   {"explosion", true}, {"tearing", true}, {"collect", false},
        {"bubble", false}, {"hit-03", false},   {"block", false},  {"jump-02", false},
    };
    for (bool on : {true, false}) {
        UserSettings::Instance()->SetVibrateOn(on);
        for (const auto& [key, penalty] : keys) {
            SCOPED_TRACE(std::string(key) + (on ? " on" : " off"));
            // Cleared for each case, so the count covers this one Play call.
            android->calls.clear();
            TrackContact::Play(key);
            // With the preference on, "punch" gives 1 and "collect" gives 0; with it off, both
            // give 0.
            EXPECT_EQ(android->Count("Call", "vibrate"), on && penalty ? 1 : 0);
        }
    }
    // The loop above ended with vibration off.
    UserSettings::Instance()->SetVibrateOn(true);
    android->calls.clear();
    TrackContact::Play("punch");
    for (const auto& c : android->calls) {
        // Describe puts strings in quotes and leaves numbers bare, which is why the two expected
        // values below differ in form.
        const std::string arg = c.args.empty() ? "" : engine::Describe(c.args[0]);
        if (c.name == "getSystemService") {
            EXPECT_EQ(arg, "\"vibrator\"");
        } else if (c.name == "vibrate") {
            EXPECT_EQ(arg, std::to_string(Vibration::PENALTY_MS));
        }
    }
}

TEST_F(SettingsTest, DesktopLogsTheVibration) {
    engine::AndroidBridge::Set(nullptr);
    engine::LogCapture log;
    // The result tells whether the request went ahead: true here, false once the preference is
    // off.
    EXPECT_TRUE(Vibration::Vibrate(40));
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "AndroidBridge: desktop: vibrate 40 ms"), 1);
    UserSettings::Instance()->SetVibrateOn(false);
    EXPECT_FALSE(Vibration::Vibrate(40));
    // The log still holds the first call's line, so an unchanged count of 1 means the second call
    // added none.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "AndroidBridge: desktop: vibrate 40 ms"), 1);
}
