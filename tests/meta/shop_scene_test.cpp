/*
 * Builds a small shop scene as JSON, loads it through the real ShopScene, and checks buying,
 * equipping, coins and paging. ShopFile nests the output of Cell into pages, and the fixture
 * writes the skin files, the skin list and then the scene before loading it. Coins, owned skins
 * and the click count live in the Profile and ShopManager singletons and the test store rather
 * than in the scene, so tests may set them before or after opening it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profile.h"
#include "core/shop_manager.h"
#include "meta/meta_ui_test_support.h"
#include "meta/shop_button.h"
#include "meta/shop_item_view.h"
#include "meta/shop_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

using engine::GameObject;

namespace {
// The order matters: cells take their ids in this order, and the default two pages of three put A
// to C on the first page and D to F on the second.
const std::vector<std::string> kSkins = {"A", "B", "C", "D", "E", "F"};

// A cell at x on a page; its marks are plain children.
std::string Cell(int i, int x) {
    // The names given to ShopItemView must match the children below. The icon is no raycast
    // target, so it doesn't take the click meant for the cell's button.
    return R"({"name":"Cell)" + std::to_string(i) + R"(","components":[
        {"type":"RectTransform","anchoredPosition":[)" +
           std::to_string(x) + R"(,0],"sizeDelta":[90,90]},
        {"type":"Image"},{"type":"Button"},
        {"type":"ShopItemView","ownedObject":"Owned","lockedObject":"Locked","selectedObject":"Selected","icon":"Icon"}],
      "children":[{"name":"Owned"},{"name":"Locked"},{"name":"Selected"},
        {"name":"Icon","components":[{"type":"RectTransform"},{"type":"Image","raycastTarget":false}]}]})";
}

// pages pages of cellsPerPage cells, 400 units wide each, in a 400-unit viewport.
std::string ShopFile(int pages, int cellsPerPage) {
    // dotList makes the dot objects and dotRefs the paths by which ShopScene finds them, so both
    // must grow in the same order. n runs on across pages, which keeps the cell names unique.
    std::string pageList, dotList, dotRefs;
    int n = 0;
    for (int p = 0; p < pages; ++p) {
        std::string cells;
        // Cells spread from x -100 to 100: three of them land at -100, 0 and 100. With a single
        // cell the max keeps the divisor at 1 instead of 0, and the cell sits at -100.
        for (int c = 0; c < cellsPerPage; ++c)
            cells += (c ? "," : "") + Cell(++n, -100 + c * 200 / std::max(cellsPerPage - 1, 1));
        // The pivot is on the left edge, so page p begins at p * 400: page 0 at 0, page 1 at 400.
        pageList +=
            (p ? "," : "") + std::string(R"({"name":"Page)") + std::to_string(p) +
            R"(","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,1],"pivot":[0,0.5],
                    "anchoredPosition":[)" +
            std::to_string(p * 400) + R"(,0],"sizeDelta":[400,0]}],"children":[)" + cells + "]}";
        dotList += (p ? "," : "") + std::string(R"({"name":"Dot)") + std::to_string(p) + R"("})";
        dotRefs += (p ? "," : "") + std::string(R"("Dots/Dot)") + std::to_string(p) + R"(")";
    }
    // Paths start from the UI object, hence "../Previews" for its sibling. The buttons lie apart
    // from each other and from the scroll area, so a click on one can't land on another. The
    // content is pages * 400 wide, which for two pages gives 800 in the 400-wide viewport.
    return R"({"objects":[{"name":"Shop","children":[{"name":"Previews"},{"name":"UI","components":[{"type":"Canvas"},
      {"type":"ShopScene","unlockButton":"Unlock","button":"Unlock","getCoinButton":"GetCoin","priceText":"Price",
       "previewTransform":"../Previews","scroll":"Skins","dots":[)" +
           dotRefs + R"(],"navs":["Prev","Next"]}],
      "children":[
       {"name":"Unlock","components":[{"type":"RectTransform","anchoredPosition":[0,-700],"sizeDelta":[300,120]},{"type":"Image"},{"type":"Button"}]},
       {"name":"GetCoin","components":[{"type":"RectTransform","anchoredPosition":[0,-850],"sizeDelta":[300,120]},{"type":"Image"},{"type":"Button"}]},
       {"name":"Price","components":[{"type":"RectTransform"},{"type":"Text"}]},
       {"name":"Prev","components":[{"type":"RectTransform","anchoredPosition":[-400,-400],"sizeDelta":[100,100]},{"type":"Image"},{"type":"Button"}]},
       {"name":"Next","components":[{"type":"RectTransform","anchoredPosition":[400,-400],"sizeDelta":[100,100]},{"type":"Image"},{"type":"Button"}]},
       {"name":"Dots","children":[)" +
           dotList + R"(]},
       {"name":"Skins","components":[{"type":"RectTransform","sizeDelta":[400,300]},{"type":"Image"},
          {"type":"ScrollRect","content":"Content","movementType":2}],
        "children":[{"name":"Content","components":[{"type":"RectTransform","anchorMin":[0,0.5],"anchorMax":[0,0.5],
          "pivot":[0,0.5],"sizeDelta":[)" +
           std::to_string(pages * 400) + R"(,300]}],"children":[)" + pageList + "]}]}]}]}]}";
}

class ShopSceneTest : public MetaUiTest {
  protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        std::string list;
        for (const auto& s : kSkins) {
            // Only the first entry goes without a comma, giving "A","B" and so on.
            list += (list.empty() ? "\"" : ",\"") + s + "\"";
            WriteAsset("Resources/Skins/" + s + ".json", R"({"name":")" + s + R"("})");
        }
        WriteAsset("Resources/ShopData.json", R"({"skinList":[)" + list + "]}");
    }
    // Overwrites the scene file on each call, so one test can open different layouts; it must
    // unload the earlier scene first. The frame lets the shop set itself up before the caller
    // looks at it.
    ShopScene* Open(int pages = 2, int cellsPerPage = 3) {
        WriteAsset("Scenes/Shop.json", ShopFile(pages, cellsPerPage));
        ShopScene* s = Load<ShopScene>("Shop");
        Frames(1);
        return s;
    }
    // Returns null when no cell shows the id; the callers pass ids from kSkins and use the result
    // unchecked.
    ShopItemView* CellOf(ShopScene* s, const std::string& id) {
        for (auto& c : s->itemViews)
            if (c->Id() == id) return c.Get();
        return nullptr;
    }
    // The path starts at the object holding ShopScene, which is UI, so its children are named
    // directly.
    GameObject* Find(ShopScene* s, const std::string& path) { return s->gameObject()->Find(path); }
    static void SetCoins(int c) { Profile::Instance()->SetCoins(c); }
    static int Coins() { return Profile::Instance()->Coins(); }
    ShopManager& Store() { return *ShopManager::Instance(); }
};
}  // namespace

TEST_F(ShopSceneTest, OpensWithCellsPreviewsAndPrice) {
    ShopScene* s = Open();
    ASSERT_TRUE(s);
    // Must be an ASSERT, since the loop below indexes six entries.
    ASSERT_EQ(s->itemViews.size(), 6u);
    for (size_t i = 0; i < kSkins.size(); ++i)
        EXPECT_EQ(s->itemViews[i]->Id(), kSkins[i]);
    EXPECT_EQ(s->gameObject()->Find("Price")->GetComponent<engine::Text>()->text, "1500");
    // With nothing bought yet, A is already owned and equipped, while B still shows its lock.
    ShopItemView* a = CellOf(s, "A");
    EXPECT_TRUE(a->ownedObject->ActiveSelf());
    EXPECT_TRUE(a->selectedObject->ActiveSelf());
    EXPECT_FALSE(CellOf(s, "B")->ownedObject->ActiveSelf());
    EXPECT_TRUE(CellOf(s, "B")->lockedObject->ActiveSelf());
    EXPECT_TRUE(s->previewModels.at("A")->ActiveSelf());
    EXPECT_FALSE(s->previewModels.at("B")->ActiveSelf());
    EXPECT_EQ(s->previewModels.at("B")->Layer(), 5);
}

TEST_F(ShopSceneTest, UnlockRandomPaysAndEquipsOnlyWhenAffordable) {
    ShopScene* s = Open();
    auto* unlock = Find(s, "Unlock")->GetComponent<engine::Button>();
    // One coin short of the price of 1500.
    SetCoins(1499);
    Frames(1);
    EXPECT_FALSE(unlock->interactable);
    // Called directly, past the disabled button, so the method itself has to refuse when coins are
    // short.
    s->UnlockRandom();
    EXPECT_EQ(Coins(), 1499);

    SetCoins(1500);
    // No frame runs after SetCoins, so the button must react to the coin change itself.
    EXPECT_TRUE(unlock->interactable);
    engine::LogCapture log;
    Click(unlock->gameObject());
    EXPECT_EQ(Coins(), 0);
    // The pick is random, so the test asks which skin came out; it can't be A, which was owned
    // already.
    const std::string got = Store().CurrentSkin();
    EXPECT_NE(got, "A");
    EXPECT_TRUE(Store().Owned(got));
    EXPECT_TRUE(CellOf(s, got)->selectedObject->ActiveSelf());
    EXPECT_FALSE(CellOf(s, "A")->selectedObject->ActiveSelf());
    EXPECT_TRUE(s->previewModels.at(got)->ActiveSelf());
    EXPECT_FALSE(s->previewModels.at("A")->ActiveSelf());
    EXPECT_EQ(store_->GetInt("ClickCount"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "8Count..........."), 1);
    // The purchase used up all 1500 coins.
    EXPECT_FALSE(unlock->interactable);
    // the view moves to the page of the selected cell (the last three skins are on the second)
    bool second = got == "D" || got == "E" || got == "F";
    // With two pages the scroll position is 0 on the first and 1 on the second.
    EXPECT_FLOAT_EQ(s->scroll->HorizontalNormalizedPosition(), second ? 1.0f : 0.0f);
}

TEST_F(ShopSceneTest, EverySkinOwnedTakesNoCoins) {
    // Passing false unlocks the skin without equipping it.
    for (const auto& id : kSkins)
        ShopManager::Instance()->Unlock(id, false);
    ShopScene* s = Open();
    SetCoins(3000);
    // The button follows the coins alone, so it stays enabled even with nothing left to buy.
    EXPECT_TRUE(Find(s, "Unlock")->GetComponent<engine::Button>()->interactable);
    // Coins are plentiful here, so the only reason to take none and count no click is that no
    // locked skin remains.
    s->UnlockRandom();
    EXPECT_EQ(Coins(), 3000);
    EXPECT_EQ(store_->GetInt("ClickCount"), 0);
}

TEST_F(ShopSceneTest, EighthUnlockHidesTheButtonForGood) {
    // Starting from 7 makes the next purchase the eighth.
    store_->SetInt("ClickCount", 7);
    ShopScene* s = Open();
    SetCoins(1500);
    s->UnlockRandom();
    EXPECT_EQ(store_->GetInt("ClickCount"), 8);
    EXPECT_FALSE(Find(s, "Unlock")->ActiveSelf());
    engine::SceneManager::UnloadSceneAsync("Shop");
    Frames(1);
    // This is a new ShopScene, so it can only know of the eighth unlock from the stored count.
    ShopScene* again = Open();
    EXPECT_FALSE(Find(again, "Unlock")->ActiveSelf());
}

TEST_F(ShopSceneTest, TappingCellsEquipsOwnedOnly) {
    ShopManager::Instance()->Unlock("C", false);
    ShopScene* s = Open();
    // B is still locked, so the tap must leave A equipped.
    Click(CellOf(s, "B")->gameObject());
    EXPECT_EQ(Store().CurrentSkin(), "A");
    Click(CellOf(s, "C")->gameObject());
    EXPECT_EQ(Store().CurrentSkin(), "C");
    EXPECT_TRUE(CellOf(s, "C")->selectedObject->ActiveSelf());
    EXPECT_FALSE(CellOf(s, "A")->selectedObject->ActiveSelf());
    EXPECT_TRUE(s->previewModels.at("C")->ActiveSelf());
    EXPECT_FALSE(s->previewModels.at("A")->ActiveSelf());
}

TEST_F(ShopSceneTest, RewardedAdvertGrantsCoinsOnlyWhenDue) {
    ShopScene* s = Open();
    SetCoins(1000);
    s->OnCoinReward(false);
    EXPECT_EQ(Coins(), 1000);
    // The reward is 500, which brings 1000 up to exactly the price, so the unlock button becomes
    // usable.
    s->OnCoinReward(true);
    EXPECT_EQ(Coins(), 1500);
    EXPECT_TRUE(Find(s, "Unlock")->GetComponent<engine::Button>()->interactable);
}

TEST_F(ShopSceneTest, SnapsToPagesWithOneDotAndEdgeArrows) {
    // The scroll position to start from, then the page it should settle on and which arrows should
    // show there.
    struct Case {
        int pages;
        float start;
        int page;
        bool prev, next;
    };
    // The nearest page is start * (pages - 1), rounded: 0.4 of three pages is 0.8, so page 1, and
    // 0.9 is 1.8, so page 2. A single page shows neither arrow.
    for (Case c : {Case{2, 0.3f, 0, false, true}, Case{2, 0.7f, 1, true, false}, Case{3, 0.4f, 1, true, true},
                   Case{3, 0.9f, 2, true, false}, Case{1, 0.0f, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages from " << c.start);
        ShopScene* s = Open(c.pages, 1);
        EXPECT_EQ(s->pageCount, c.pages);
        s->scroll->SetHorizontalNormalizedPosition(c.start);
        // Sixty steps add up to one second, enough for the scroll to come to rest.
        for (int i = 0; i < 60; ++i)
            s->Snap(1.0f / 60.0f, false, false);
        // Page 1 of 3 rests at 1 / 2 = 0.5. A single page would divide by zero, so its target is
        // set to 0.
        float target = c.pages > 1 ? static_cast<float>(c.page) / static_cast<float>(c.pages - 1) : 0.0f;
        EXPECT_NEAR(s->scroll->HorizontalNormalizedPosition(), target, 1e-3f);
        EXPECT_EQ(s->CurrentPage(), c.page);
        int lit = 0;
        for (size_t i = 0; i < s->dots.size(); ++i)
            lit += s->dots[i]->ActiveSelf() ? 1 : 0;
        // A count of one together with the check below proves that the right dot is lit and no
        // other.
        EXPECT_EQ(lit, 1);
        EXPECT_TRUE(s->dots[static_cast<size_t>(c.page)]->ActiveSelf());
        EXPECT_EQ(s->navs[0]->ActiveSelf(), c.prev);
        EXPECT_EQ(s->navs[1]->ActiveSelf(), c.next);
        // The old scene has to be gone before the next case writes and loads a shop with another
        // page count.
        engine::SceneManager::UnloadSceneAsync("Shop");
        Frames(1);
        Frames(1);
    }
}

TEST_F(ShopSceneTest, HeldPointerOrFastScrollDoesNotSnap) {
    ShopScene* s = Open(2, 1);
    // Position 0.3 lies between pages, so any snapping would show as movement.
    s->scroll->SetHorizontalNormalizedPosition(0.3f);
    // The first true stands for the held pointer.
    s->Snap(0.1f, true, false);
    EXPECT_FLOAT_EQ(s->scroll->HorizontalNormalizedPosition(), 0.3f);
    // Now the pointer is up, so the speed alone must hold the snap back.
    s->scroll->velocity = {200.0f, 0.0f};
    s->Snap(0.1f, false, false);
    EXPECT_FLOAT_EQ(s->scroll->HorizontalNormalizedPosition(), 0.3f);
}

TEST_F(ShopSceneTest, ArrowsTurnPages) {
    ShopScene* s = Open(2, 3);
    ASSERT_TRUE(Find(s, "Next")->ActiveSelf());
    Click(Find(s, "Next"));
    // The arrow puts the scroll straight on the last page; the frames that follow check that it
    // stays there and that the arrows catch up.
    EXPECT_FLOAT_EQ(s->scroll->HorizontalNormalizedPosition(), 1.0f);
    Frames(30);
    EXPECT_EQ(s->CurrentPage(), 1);
    EXPECT_FALSE(Find(s, "Next")->ActiveSelf());
    Click(Find(s, "Prev"));
    Frames(30);
    EXPECT_EQ(s->CurrentPage(), 0);
}

TEST_F(ShopSceneTest, ShopButtonNoticeFollowsCoins) {
    // This scene has only the button and its notice, so the notice must work without the shop
    // being loaded.
    WriteAsset("Scenes/Main.json", R"({"objects":[{"name":"UI","components":[{"type":"Canvas"}],"children":[
        {"name":"ShopButton","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"},
          {"type":"ShopButton","noticeAnimation":"Notice"}],"children":[{"name":"Notice"}]}]}]})");
    ShopButton* b = Load<ShopButton>("Main");
    ASSERT_TRUE(b);
    Frames(1);
    EXPECT_FALSE(b->noticeAnimation->ActiveSelf());
    SetCoins(1500);
    // Checked with no frame in between: the notice reacts to the coin change itself, both on
    // reaching the price and on dropping below it.
    EXPECT_TRUE(b->noticeAnimation->ActiveSelf());
    SetCoins(10);
    EXPECT_FALSE(b->noticeAnimation->ActiveSelf());
}
