/*
 * Turns each setting into one read or write of the preference store under its own key. The three
 * switches share a pair of helpers that map a bool to an int, while the two floats go straight to
 * the store.
 */
#include "core/user_settings.h"

#include "platform/engine/type_registry.h"
#include "platform/prefs/preferences.h"

ENGINE_REGISTER_COMPONENT(UserSettings, "UserSettings");

namespace {
bool ReadSwitch(const std::string& key) {
    return engine::Preferences::Get().GetInt(key, 1) > 0;
}
void WriteSwitch(const std::string& key, bool on) {
    engine::Preferences::Get().SetInt(key, on ? 1 : 0);
}
}  // namespace

bool UserSettings::MusicOn() const {
    return ReadSwitch(MUSIC_ON_KEY);
}
void UserSettings::SetMusicOn(bool on) {
    WriteSwitch(MUSIC_ON_KEY, on);
}
bool UserSettings::SoundOn() const {
    return ReadSwitch(SOUND_ON_KEY);
}
void UserSettings::SetSoundOn(bool on) {
    WriteSwitch(SOUND_ON_KEY, on);
}
bool UserSettings::VibrateOn() const {
    return ReadSwitch(VIBRATE_ON_KEY);
}
void UserSettings::SetVibrateOn(bool on) {
    WriteSwitch(VIBRATE_ON_KEY, on);
}

float UserSettings::LevelListPosition() const {
    // The default stands in only while the key is absent; a stored 0 comes back as 0.
    return engine::Preferences::Get().GetFloat(LEVEL_LIST_POSITION_KEY, 1.0f);
}
void UserSettings::SetLevelListPosition(float position) {
    engine::Preferences::Get().SetFloat(LEVEL_LIST_POSITION_KEY, position);
}

float UserSettings::BestFlight() const {
    return engine::Preferences::Get().GetFloat(BEST_FLIGHT_KEY, 0.0f);
}
// Stores the distance as given, even one below the stored best, so a caller that wants the maximum
// must compare with BestFlight first.
void UserSettings::SetBestFlight(float distance) {
    engine::Preferences::Get().SetFloat(BEST_FLIGHT_KEY, distance);
}
