/*
 * Holds the player's record in memory and carries it to and from the preference store as JSON.
 * Creation loads it through Init and LoadData, which fall back to defaults for an unreadable
 * record and bring its counters into range. Setters change the record and raise needSave, and
 * OnUpdate turns that flag into one save, however many changes came before it. Pause and quit save
 * without looking at the flag and raise it if the save fails.
 */
#include "core/profile.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/event_manager.h"
#include "core/unreadable_save.h"
#include "platform/engine/type_registry.h"
#include "platform/json/record_json.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

ENGINE_REGISTER_COMPONENT(Profile, "Profile");

// [SECTION] properties
void Profile::SetRateShowed(bool value) {
    data.rateShowed = value;
    needSave = true;
}
void Profile::SetVIP(bool value) {
    data.vip = value;
    needSave = true;
}
void Profile::SetCoins(int value) {
    data.coins = value;
    // Flagged before the post, so a listener's exception cannot keep the new value from being
    // saved.
    needSave = true;
    if (EventManager* bus = EventManager::Instance())
        bus->PostNotification(GameEvent::OnCoinChange, this, {});
}
void Profile::SetLevel(int value) {
    data.level = value;
    needSave = true;
}
void Profile::SetSkinProgress(float value) {
    data.skinProgress = value;
    needSave = true;
}
void Profile::SetKeyAmount(int value) {
    data.keyAmount = value;
    needSave = true;
}

void Profile::CreateNewSkinProgress() {
    data.skinProgress = 0.0f;
    // The cap comes before the step, so the index cannot pass MAX_SKIN_INDEX: 999,999 becomes
    // 1,000,000, and 1,000,000 is first cut to 999,999 and ends at 1,000,000 again.
    data.unlockSkinIndex = std::min(data.unlockSkinIndex, MAX_SKIN_INDEX - 1) + 1;
    needSave = true;
}

// [SECTION] loading and saving
void Profile::LoadData() {
    // Parsing fills a local record, so one left half-filled by a failed parse or an exception
    // never reaches data.
    UserData loaded;
    bool ok = false;
    try {
        SavedText saved = ReadSavedText(SAVE_NAME);
        switch (saved.state) {
            case SavedText::State::Missing:
                // No stored record is the normal case for a new player, so the untouched defaults
                // count as a good load.
                ok = true;
                engine::Log::Warning("Init game data!");
                break;
            case SavedText::State::NotText:
                KeepUnreadableText(saved.text, "is not text but " + saved.kind);
                break;
            case SavedText::State::Text:
                ok = engine::FromJson(saved.text, loaded, SAVE_NAME);
                if (!ok) KeepUnreadableText(saved.text, "does not parse");
                break;
        }
    } catch (const std::exception& e) {
        engine::Log::Errorf("Profile: loading \"{}\" failed: {}", SAVE_NAME, e.what());
    }
    data = ok ? std::move(loaded) : UserData{};
    KeepInRange(data);
}

void Profile::KeepUnreadableText(const std::string& text, const std::string& what) {
    std::string kept = KeepUnreadableSave(CORRUPT_SAVE_NAME, text);
    if (kept.empty()) return;
    engine::Log::Warningf("Profile: \"{}\" {}; starting from a new record; {}", SAVE_NAME, what, kept);
}

namespace {
template <class T>
void Clamp(T& value, T low, T high, const char* field) {
    const T kept = std::clamp(value, low, high);
    if (kept == value) return;
    engine::Log::Warningf("Profile: \"{}\": {} {} is out of range; {} is used", Profile::SAVE_NAME, field,
                          value, kept);
    value = kept;
}
}  // namespace

void Profile::KeepInRange(UserData& d) {
    Clamp(d.level, 1, MAX_LEVEL, "level");
    Clamp(d.coins, 0, MAX_COINS, "coins");
    Clamp(d.unlockSkinIndex, 0, MAX_SKIN_INDEX, "unlockSkinIndex");
    Clamp(d.skinProgress, 0.0f, 1.0f, "skinProgress");
}

int Profile::StepLevel(int level, int step) {
    // The sum is taken in long long, so two large ints cannot overflow before the clamp: level
    // 999,999 with step 5 gives 1,000,000.
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(level) + step, -MAX_LEVEL, MAX_LEVEL));
}

int Profile::AddCoins(int coins, long long amount) {
    // The amount bounded first, so the sum itself cannot overflow.
    const long long sum =
        static_cast<long long>(coins) + std::clamp<long long>(amount, -2LL * MAX_COINS, 2LL * MAX_COINS);
    // For coins already in range, bounding the amount does not change the result: 300 coins and
    // -500 sum to -200 and give 0, while an amount of 5 billion is cut to 2 billion and still
    // gives MAX_COINS.
    return static_cast<int>(std::clamp<long long>(sum, 0, MAX_COINS));
}

bool Profile::SaveData() {
    bool ok = false;
    try {
        // Into the store only: it writes to disk on its own thread shortly after, and at pause and
        // quit, so no frame waits for the disk.
        engine::Preferences::Get().SetString(SAVE_NAME, engine::ToJson(data));
        // Reached only when neither ToJson nor SetString threw; an exception is what counts as a
        // failed save here.
        ok = true;
    } catch (const std::exception& e) {
        engine::Log::Errorf("Profile: saving \"{}\" failed: {}", SAVE_NAME, e.what());
    }
    if (!ok && !saveFailing_)
        engine::Log::Warningf("Profile: \"{}\" was not saved; trying again next frame", SAVE_NAME);
    saveFailing_ = !ok;
    return ok;
}

void Profile::Init() {
    LoadData();
    // Set even after a failed load, since LoadData handles standard exceptions itself and leaves a
    // usable default record.
    Initialized = true;
}

void Profile::ClearUserData() {
    // With an empty folder the names would resolve against the working directory, so no file is
    // touched.
    if (!persistentDataPath_.empty()) {
        for (const char* name : {SAVE_NAME, SHOP_SAVE_NAME}) {
            std::filesystem::path file = std::filesystem::path(persistentDataPath_) / name;
            std::error_code ec;
            // The error_code form does not throw, and a file that does not exist is no error, so
            // only real failures are logged.
            std::filesystem::remove(file, ec);
            if (ec) engine::Log::Errorf("Profile: cannot delete {}: {}", file.string(), ec.message());
        }
    }
    engine::Preferences::Get().DeleteAll();
}

// [SECTION] moments
void Profile::OnCreate() {
    Init();
}

void Profile::OnUpdate() {
    // Cleared only when the save worked, so a failed one is tried again next frame.
    if (needSave && SaveData()) needSave = false;
}

void Profile::OnApplicationPause(bool paused) {
    // SaveData runs only when pausing, not on resume.
    if (paused && !SaveData()) needSave = true;
}

void Profile::OnApplicationQuit() {
    // Cleared before the save, so the stored record says false while FirstOpen keeps its loaded
    // value for the whole session.
    data.firstOpen = false;
    if (!SaveData()) needSave = true;
}
