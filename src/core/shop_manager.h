#pragma once
// The single authority on skins: which exist (ShopData), which the player owns, which one is
// equipped, which were gained but not looked at yet, and which the reward bar works towards. Its
// record lives in the preference store under "shop_save", apart from the profile.
//
// A stored record that does not parse is not silently dropped: its text is kept under
// "shop_save.corrupt" with a warning and the store starts from a seeded record (the first skin
// owned and worn), so the game always has a body to show.
#include <memory>
#include <string>
#include <vector>

#include "core/shop_data.h"
#include "core/singleton.h"
#include "platform/render/render_types.h"

namespace engine {
class Prefab;
}

class ShopManager : public Singleton<ShopManager> {
  public:
    static constexpr const char* SAVE_NAME = "shop_save";
    static constexpr const char* CORRUPT_SAVE_NAME = "shop_save.corrupt";
    static constexpr const char* DEFAULT_SKIN = "Default";
    static constexpr int UNLOCK_RANDOM_PRICE = 1500;

    struct ShopSave {
        std::vector<std::string> owned;
        std::vector<std::string> newUnlocks;
        std::vector<std::string> rvLocks;
        std::string currentSkin;  // empty: never seeded

        template <class V>
        void VisitFields(V& v) {
            v("owned", owned);
            v("newUnlocks", newUnlocks);
            v("rvLocks", rvLocks);
            v("currentSkin", currentSkin);
        }
    };

    std::shared_ptr<ShopData> shopData;
    bool Initialized = false;
    ShopSave data;

    void Init();
    // An empty list when the asset is missing.
    const ShopData& Data();
    const std::string& CurrentSkin();
    void SetCurrentSkin(const std::string& value);
    void Unlock(const std::string& id, bool equip);
    void Claim(const std::string& id);
    bool Owned(const std::string& id);
    bool HasNew();
    bool IsNew(const std::string& skinName);
    bool IsFullSkin();
    void SaveData();
    std::string SkinInProgress(int index);
    std::string RandomRewardSkin();
    std::shared_ptr<engine::Prefab> GetSkinModel(const std::string& skinName);
    engine::TexturePtr GetSkinPreview(const std::string& skinName);

    void OnCreate() override { EnsureInit(); }

  private:
    void EnsureInit() {
        if (!Initialized) Init();
    }
    void Seed(ShopSave& record) const;
    void KeepUnreadableText(const std::string& text, const std::string& what);
};
