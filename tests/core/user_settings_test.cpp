/*
 * Checks that UserSettings and engine::Preferences agree, by writing on one side and reading on
 * the other. The switches share one table of key, getter and setter, so a loop puts them through
 * the same steps. The fixture calls Preferences::Set(nullptr) before and after a test, and the
 * fresh-install test depends on starting without entries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/user_settings.h"
#include "platform/engine_test_support.h"
#include "platform/prefs/preferences.h"

namespace {
class UserSettingsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Preferences::Set(nullptr);
    }
    void TearDown() override {
        engine::Preferences::Set(nullptr);
        EngineTest::TearDown();
    }
};

struct Switch {
    const char* key;
    bool (UserSettings::*get)() const;
    void (UserSettings::*set)(bool);
};
const Switch kSwitches[] = {
    {"MusicOn", &UserSettings::MusicOn, &UserSettings::SetMusicOn},
    {"SoundOn", &UserSettings::SoundOn, &UserSettings::SetSoundOn},
    {"VibrateOn", &UserSettings::VibrateOn, &UserSettings::SetVibrateOn},
};
}  // namespace

TEST_F(UserSettingsTest, FreshInstallReadsOnAndOne) {
    UserSettings* s = UserSettings::Instance();
    for (const auto& sw : kSwitches)
        EXPECT_TRUE((s->*sw.get)()) << sw.key;
    EXPECT_FLOAT_EQ(s->LevelListPosition(), 1.0f);
    EXPECT_TRUE(engine::Preferences::Get().Entries().empty());  // reading stores nothing
}

TEST_F(UserSettingsTest, SwitchesReadStoredIntsAndWriteOneOrZeroAtOnce) {
    UserSettings* s = UserSettings::Instance();
    auto& store = engine::Preferences::Get();
    for (const auto& sw : kSwitches) {
        SCOPED_TRACE(sw.key);
        // On means greater than zero, not merely non-zero: 5 reads as on, but -1 as off.
        const std::pair<int, bool> reads[] = {{0, false}, {1, true}, {5, true}, {-1, false}};
        for (auto [stored, on] : reads) {
            store.SetInt(sw.key, stored);
            EXPECT_EQ((s->*sw.get)(), on) << stored;
        }
        (s->*sw.set)(false);
        // The fallback 99 is neither 0 nor 1, so a missing entry cannot pass for a written one.
        EXPECT_EQ(store.GetInt(sw.key, 99), 0);
        (s->*sw.set)(true);
        EXPECT_EQ(store.GetInt(sw.key, 99), 1);
    }
}

TEST_F(UserSettingsTest, LevelListPositionIsTheStoredFloat) {
    UserSettings* s = UserSettings::Instance();
    s->SetLevelListPosition(0.25f);
    EXPECT_FLOAT_EQ(engine::Preferences::Get().GetFloat("LevelListPosition"), 0.25f);
    // A negative position has to come back as stored, without being clamped.
    engine::Preferences::Get().SetFloat("LevelListPosition", -3.5f);
    EXPECT_FLOAT_EQ(s->LevelListPosition(), -3.5f);
}
