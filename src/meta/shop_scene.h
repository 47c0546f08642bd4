#pragma once
// The shop screen: pages of skin cells that snap to whole pages, a live 3D preview of the equipped
// skin, a button that buys a random locked skin, and one that grants coins for a rewarded advert.
// Leaving it reloads the gameplay screen so the runner wears the equipped skin.
//
// Page snapping needs a distance between pages: with a single page there is none, and that page
// simply snaps to itself (the view stays at 0, its dot lit, both arrows hidden).
#include <any>
#include <map>
#include <string>
#include <vector>

#include "core/game_event.h"
#include "core/scene.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
class ScrollRect;
class Text;
}  // namespace engine

class ShopItemView;

class ShopScene : public Scene {
  public:
    static constexpr int maxClicks = 8;
    static inline const std::string clickCountKey = "ClickCount";
    static constexpr const char* COIN_PLACEMENT = "coin_in_shop";

    std::vector<engine::Ref<ShopItemView>> itemViews;
    int rewardCoinAmount = 500;
    engine::Ref<engine::Button> unlockButton;
    engine::Ref<engine::Button> getCoinButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> previewTransform;
    std::vector<std::string> playerSkins;
    std::map<std::string, engine::Ref<engine::GameObject>> previewModels;
    engine::Ref<engine::Button> button;
    int clickCount = 0;
    engine::Ref<engine::ScrollRect> scroll;
    engine::RefList<engine::GameObject> dots;
    engine::RefList<engine::GameObject> navs;
    float interval = 0.0f;
    int pageCount = 1;
    float snapVelocity = 50.0f;
    float snapForce = 50.0f;
    float previewSpin = 30.0f;  // degrees per second about the vertical, for the 3D preview

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void UnlockRandom();
    void GetCoin();
    // The rewarded advert's answer: coins only when the reward is due.
    void OnCoinReward(bool rewarded);
    void Close();
    void OnItemSelected(const std::string& id);
    void ShowPreview(const std::string& id);
    void RefreshUI(GameEvent event, engine::Component* sender, std::any param);
    // One frame of page snapping over dt seconds; the primary pointer's state is passed in.
    void Snap(float dt, bool held, bool releasedNow);
    // The page the view shows now (0 with a single page).
    int CurrentPage();

  private:
    void BuildPreviews();
    void ShowPage(int page, float position);
    void GoToPage(int page);
    void Hide(engine::Button* b);
    bool previewsBuilt_ = false;
};
