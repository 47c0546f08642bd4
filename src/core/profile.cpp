#include "core/profile.h"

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
    data.unlockSkinIndex += 1;
    needSave = true;
}

// [SECTION] loading and saving
void Profile::LoadData() {
    UserData loaded;
    bool ok = false;
    try {
        auto& store = engine::Preferences::Get();
        if (store.HasKey(SAVE_NAME)) {
            std::string text = store.GetString(SAVE_NAME);
            ok = engine::FromJson(text, loaded, SAVE_NAME);
            if (!ok) KeepUnreadableText(text);
        } else {
            ok = true;
            engine::Log::Warning("Init game data!");
        }
    } catch (const std::exception& e) {
        engine::Log::Errorf("Profile: loading \"{}\" failed: {}", SAVE_NAME, e.what());
    }
    data = ok ? std::move(loaded) : UserData{};
}

void Profile::KeepUnreadableText(const std::string& text) {
    std::string key = KeepUnreadableSave(CORRUPT_SAVE_NAME, text);
    if (key.empty()) return;
    engine::Log::Warningf(
        "Profile: \"{}\" does not parse; starting from a new record; its text is kept under \"{}\"",
        SAVE_NAME, key);
}

bool Profile::SaveData() {
    bool ok = false;
    try {
        // Into the store only: it writes to disk on its own thread shortly after, and at pause and
        // quit, so no frame waits for the disk.
        engine::Preferences::Get().SetString(SAVE_NAME, engine::ToJson(data));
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
    Initialized = true;
}

void Profile::ClearUserData() {
    if (!persistentDataPath_.empty()) {
        for (const char* name : {SAVE_NAME, SHOP_SAVE_NAME}) {
            std::filesystem::path file = std::filesystem::path(persistentDataPath_) / name;
            std::error_code ec;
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
    if (paused && !SaveData()) needSave = true;
}

void Profile::OnApplicationQuit() {
    data.firstOpen = false;
    if (!SaveData()) needSave = true;
}
