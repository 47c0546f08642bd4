/*
 * Exercises ShopManager against a replaceable preference store and a list of six skins written as
 * a resource. Unlock, Claim and SetCurrentSkin change a record of owned, new and worn skins, which
 * is saved as JSON text under "shop_save"; the tests check it through the manager and in the store
 * itself. A test that needs an earlier save must put it in the store before its first Shop call,
 * because the manager reads the record when it is created.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "core/shop_manager.h"
#include "platform/engine/random.h"
#include "platform/log/log.h"

using engine::LogLevel;
using engine::MemoryPreferenceStore;
using engine::PrefMap;

namespace {
class ShopManagerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        WriteAsset("Resources/ShopData.json",
                   R"({"skinList": ["Default", "Ninja", "Robot", "Pumpkin", "Pirate", "Chef"]})");
    }
    void Stored(const std::string& text) {
        UseStore(std::make_unique<MemoryPreferenceStore>(PrefMap{{"shop_save", text}}));
    }
    ShopManager& Shop() { return *ShopManager::Instance(); }
    const std::string& First() { return Shop().Data().skinList.at(0); }
};
}  // namespace

TEST_F(ShopManagerTest, FirstStartOwnsAndWearsTheFirstSkinAndWritesNothing) {
    engine::LogCapture log;
    ShopManager& shop = Shop();
    ASSERT_EQ(shop.Data().skinList.size(), 6u);
    EXPECT_EQ(First(), "Default");
    EXPECT_TRUE(shop.Owned("Default"));
    EXPECT_EQ(shop.CurrentSkin(), "Default");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Init shop data!"), 1);
    // The starting state stays in memory; merely creating the manager saves nothing.
    EXPECT_FALSE(store_->HasKey("shop_save"));
    EXPECT_FALSE(shop.HasNew());
}

TEST_F(ShopManagerTest, UnlockClaimAndEquipKeepTheNewList) {
    ShopManager& shop = Shop();
    // The second argument decides whether the skin is worn at once: with false it stays marked new
    // until it is worn, with true no mark remains.
    shop.Unlock("Ninja", false);
    EXPECT_TRUE(shop.Owned("Ninja"));
    EXPECT_EQ(shop.CurrentSkin(), "Default");
    EXPECT_TRUE(shop.IsNew("Ninja"));
    EXPECT_TRUE(shop.HasNew());
    shop.SetCurrentSkin("Ninja");
    EXPECT_FALSE(shop.IsNew("Ninja"));
    EXPECT_FALSE(shop.HasNew());

    shop.Unlock("Robot", true);
    EXPECT_EQ(shop.CurrentSkin(), "Robot");
    EXPECT_FALSE(shop.IsNew("Robot"));

    shop.Claim("Chef");
    EXPECT_FALSE(shop.Owned("Chef"));
    EXPECT_TRUE(shop.IsNew("Chef"));
    // Ninja and Robot have both been worn, so Chef alone is left in the new list; claimed but not
    // owned, it is also in rvLocks.
    EXPECT_EQ(store_->GetString("shop_save"),
              R"({"owned":["Default","Ninja","Robot"],"newUnlocks":["Chef"],"rvLocks":["Chef"],)"
              R"("currentSkin":"Robot"})");
}

TEST_F(ShopManagerTest, HasNewFollowsTheCoinPrice) {
    ShopManager& shop = Shop();
    // No skin is new here, so the coins alone decide; having exactly the price is already enough.
    Profile::Instance()->SetCoins(ShopManager::UNLOCK_RANDOM_PRICE - 1);
    EXPECT_FALSE(shop.HasNew());
    Profile::Instance()->SetCoins(ShopManager::UNLOCK_RANDOM_PRICE);
    EXPECT_TRUE(shop.HasNew());
}

TEST_F(ShopManagerTest, SkinInProgressWalksTheListAndFallsBack) {
    ShopManager& shop = Shop();
    const auto& list = shop.Data().skinList;
    int n = static_cast<int>(list.size());
    EXPECT_EQ(shop.SkinInProgress(0), list[1]);  // the default is owned: earliest unowned
    // Index 6 is one past the end and gives the same answer as 0, which is list[1].
    EXPECT_EQ(shop.SkinInProgress(n), shop.SkinInProgress(0));
    EXPECT_EQ(shop.SkinInProgress(3), list[3]);
    shop.Unlock(list[3], false);
    // Pumpkin at index 3 is now owned, so the search falls back to the earliest unowned skin,
    // Ninja.
    EXPECT_EQ(shop.SkinInProgress(3), list[1]);

    // Once all six are owned there is nothing left to offer, and both pickers return an empty
    // string.
    for (const auto& s : list)
        if (!shop.Owned(s)) shop.Unlock(s, false);
    EXPECT_TRUE(shop.IsFullSkin());
    EXPECT_EQ(shop.SkinInProgress(2), "");
    EXPECT_EQ(shop.RandomRewardSkin(), "");
}

TEST_F(ShopManagerTest, RandomRewardSkinIsNeverOwned) {
    ShopManager& shop = Shop();
    engine::Random::Seed(7);
    for (int i = 0; i < 40; ++i) {
        std::string s = shop.RandomRewardSkin();
        ASSERT_FALSE(s.empty());
        EXPECT_FALSE(shop.Owned(s));
    }
}

TEST_F(ShopManagerTest, StoredRecordLoadsAndMissingMembersTakeFreshValues) {
    // newUnlocks and rvLocks are absent; HasNew staying false shows that the new list started
    // empty.
    Stored(R"({"owned":["Default","Pirate"],"currentSkin":"Pirate"})");
    ShopManager& shop = Shop();
    EXPECT_EQ(shop.CurrentSkin(), "Pirate");
    EXPECT_TRUE(shop.Owned("Pirate"));
    EXPECT_FALSE(shop.HasNew());
}

// An unreadable record must not cost the player their skins for good, nor leave them bodiless.
TEST_F(ShopManagerTest, UnreadableRecordIsKeptAndTheDefaultSkinSeeded) {
    Stored("{not json");
    engine::LogCapture log;
    ShopManager& shop = Shop();
    EXPECT_EQ(store_->GetString("shop_save.corrupt"), "{not json");
    EXPECT_TRUE(log.Contains("its text is kept under \"shop_save.corrupt\""));
    EXPECT_EQ(shop.CurrentSkin(), "Default");
    EXPECT_TRUE(shop.Owned("Default"));
}

TEST_F(ShopManagerTest, ModelsAndPreviewsLoadByName) {
    ShopManager& shop = Shop();
    EXPECT_EQ(shop.GetSkinModel("NoSuchSkin"), nullptr);
    EXPECT_EQ(shop.GetSkinPreview("NoSuchSkin"), nullptr);
}

TEST_F(ShopManagerTest, ASaveThatIsNotTextIsKeptAsideAndSaysSo) {
    // The stored value is the integer 12; the copy kept aside is its text form, "12".
    UseStore(std::make_unique<MemoryPreferenceStore>(PrefMap{{"shop_save", 12}}));
    engine::LogCapture log;
    ShopManager& shop = Shop();
    EXPECT_TRUE(shop.Owned("Default"));
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "ShopManager: \"shop_save\" is not text but an integer; starting from "
                        "the first skin; its text is kept under \"shop_save.corrupt\""),
              1);
    EXPECT_EQ(store_->GetString("shop_save.corrupt"), "12");
}
