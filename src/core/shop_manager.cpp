/*
 * Keeps the skin record in memory and writes the whole of it to the preferences after a change.
 * Init fills it from the stored text, or seeds it with the first skin of the list when that text
 * is missing or unreadable; the getters reach Init through EnsureInit on first use. Changes go
 * through SetCurrentSkin, Unlock and Claim, which edit the lists and then call SaveData.
 */
#include "core/shop_manager.h"

#include <algorithm>
#include <exception>

#include "core/profile.h"
#include "core/unreadable_save.h"
#include "platform/engine/prefab.h"
#include "platform/engine/random.h"
#include "platform/engine/type_registry.h"
#include "platform/json/record_json.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/image.h"

ENGINE_REGISTER_COMPONENT(ShopManager, "ShopManager");

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
void Remove(std::vector<std::string>& list, const std::string& id) {
    if (auto it = std::find(list.begin(), list.end(), id); it != list.end()) list.erase(it);
}
}  // namespace

// [SECTION] loading and saving
void ShopManager::Init() {
    shopData = engine::Resources::Load<ShopData>("ShopData");
    if (!shopData) engine::Log::Warning("ShopManager: Resources/ShopData.json not loaded: no skins");
    // Built in a local and moved into data at the end, so a load that fails halfway leaves no
    // half-read fields behind.
    ShopSave loaded;
    try {
        SavedText saved = ReadSavedText(SAVE_NAME);
        if (saved.state == SavedText::State::Missing) {
            Seed(loaded);
            engine::Log::Warning("Init shop data!");
        } else if (saved.state == SavedText::State::NotText ||
                   !engine::FromJson(saved.text, loaded, SAVE_NAME)) {
            // The text is set aside now because the next SaveData overwrites it under SAVE_NAME.
            KeepUnreadableText(saved.text, saved.state == SavedText::State::NotText
                                               ? "is not text but " + saved.kind
                                               : std::string("does not parse"));
            // A failed parse may have filled some fields, and Seed skips a record that owns
            // anything, so it has to start empty.
            loaded = ShopSave{};
            Seed(loaded);
        }
    } catch (const std::exception& e) {
        engine::Log::Errorf("ShopManager: loading \"{}\" failed: {}", SAVE_NAME, e.what());
        loaded = ShopSave{};
        Seed(loaded);
    }
    data = std::move(loaded);
    // Set after a failed load too, so a bad save is dealt with once and not again at the next
    // getter.
    Initialized = true;
}

void ShopManager::Seed(ShopSave& record) const {
    // A record that already owns a skin is left alone. With no asset or an empty list the record
    // stays empty, and currentSkin with it.
    if (record.owned.empty() && shopData && !shopData->skinList.empty()) {
        record.owned.push_back(shopData->skinList[0]);
        record.currentSkin = shopData->skinList[0];
    }
}

void ShopManager::KeepUnreadableText(const std::string& text, const std::string& what) {
    std::string kept = KeepUnreadableSave(CORRUPT_SAVE_NAME, text);
    if (kept.empty()) return;
    engine::Log::Warningf("ShopManager: \"{}\" {}; starting from the first skin; {}", SAVE_NAME, what, kept);
}

void ShopManager::SaveData() {
    // A failed write is logged and goes no further: the change stays in memory and, as the whole
    // record is written, goes out with the next save that succeeds.
    try {
        engine::Preferences::Get().SetString(SAVE_NAME, engine::ToJson(data));
    } catch (const std::exception& e) {
        engine::Log::Errorf("ShopManager: saving \"{}\" failed: {}", SAVE_NAME, e.what());
    }
}

// [SECTION] ownership
const ShopData& ShopManager::Data() {
    EnsureInit();
    // Static because a reference to it is returned.
    static const ShopData empty;
    return shopData ? *shopData : empty;
}

const std::string& ShopManager::CurrentSkin() {
    EnsureInit();
    return data.currentSkin;
}

void ShopManager::SetCurrentSkin(const std::string& value) {
    EnsureInit();
    data.currentSkin = value;
    // Wearing a skin counts as having looked at it, so it loses its new mark.
    Remove(data.newUnlocks, value);
    SaveData();
}

void ShopManager::Unlock(const std::string& id, bool equip) {
    data.owned.push_back(id);
    if (equip) {
        data.currentSkin = id;
        Remove(data.newUnlocks, id);
    } else {
        data.newUnlocks.push_back(id);
    }
    SaveData();
}

// Marks the skin as new and lists it in rvLocks but does not touch owned, so Owned does not become
// true through this call.
void ShopManager::Claim(const std::string& id) {
    data.rvLocks.push_back(id);
    data.newUnlocks.push_back(id);
    SaveData();
}

bool ShopManager::Owned(const std::string& id) {
    EnsureInit();
    return Contains(data.owned, id);
}

bool ShopManager::HasNew() {
    EnsureInit();
    Profile* profile = Profile::Instance();
    // Being able to afford a random unlock counts as news: with no new skins, 1500 coins give true
    // and 1499 false. Without a profile the new skins alone decide.
    return (profile && profile->Coins() >= UNLOCK_RANDOM_PRICE) || !data.newUnlocks.empty();
}

bool ShopManager::IsNew(const std::string& skinName) {
    EnsureInit();
    return Contains(data.newUnlocks, skinName);
}

bool ShopManager::IsFullSkin() {
    return data.owned.size() >= Data().skinList.size();
}

// [SECTION] choosing skins
std::string ShopManager::SkinInProgress(int index) {
    EnsureInit();
    if (!shopData || shopData->skinList.empty()) return "";
    const auto& list = shopData->skinList;
    int n = static_cast<int>(list.size());
    // The second remainder brings negative indices into range: with 5 skins, -1 becomes (-1 + 5) %
    // 5 = 4, and 7 becomes 2.
    const std::string& candidate = list[static_cast<size_t>(((index % n) + n) % n)];
    if (!Owned(candidate) && candidate != DEFAULT_SKIN) return candidate;
    // The candidate is ruled out, so the first skin not owned, in shop order, takes its place; an
    // empty string means none is left.
    for (const auto& skin : list)
        if (!Owned(skin)) return skin;
    return "";
}

std::string ShopManager::RandomRewardSkin() {
    std::vector<std::string> candidates;
    for (const auto& skin : Data().skinList)
        if (!Owned(skin)) candidates.push_back(skin);
    // An empty string tells the caller that nothing is left to win. The pick itself records
    // nothing.
    if (candidates.empty()) return "";
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// [SECTION] resources
std::shared_ptr<engine::Prefab> ShopManager::GetSkinModel(const std::string& skinName) {
    return engine::Resources::Load<engine::Prefab>("Skins/" + skinName);
}

engine::TexturePtr ShopManager::GetSkinPreview(const std::string& skinName) {
    return engine::LoadUiSprite("Skins/Preview/" + skinName);
}
