#pragma once
// The screen at the end of every level: won or lost, the level's gems and their five-fold
// amount, the coin balance, and the skin bar that fills by one sixth per result over the preview
// of the skin in progress. Its four actions credit the gems plainly (with an interstitial),
// five-fold (after a rewarded advert), not at all (a level skip for an advert), or plainly with a
// replay; then it leads to the reward-skin screen when the bar is full and skins remain, else
// back into the gameplay scene.
//
// A plain collect or a replay locks all four actions at its tap, a rewarded action only once its
// advert is granted: a refused one, or one that never answers, leaves the screen usable. While an
// advert is on its way taps start nothing, and the level's gems are credited at most once (a plain
// collect credits half a second after the press; a replay or second press in those frames must
// not credit again).
#include <any>

#include "core/game_event.h"
#include "core/scene.h"
#include "meta/advert.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class CollectAnimation;

class ResultScene : public Scene {
  public:
    static constexpr int X_GEM = 5;
    static constexpr float SKIN_STEP = 1.0f / 6.0f;
    static constexpr float COLLECT_DELAY = 0.5f;  // unscaled seconds from the plain press to the credit
    static constexpr float GEM_BUTTON_DELAY = 2.0f;
    static constexpr float BAR_TIME = 1.5f;
    static constexpr float X_GEM_SPEED = 10.0f;

    engine::Ref<engine::Text> gemText;
    engine::Ref<engine::Text> globalGemText;
    engine::Ref<engine::Text> xGemText;
    engine::Ref<engine::GameObject> winGroup;
    engine::Ref<engine::GameObject> loseGroup;
    engine::Ref<engine::Button> gemButton;
    engine::Ref<engine::Button> xGemButton;
    engine::Ref<engine::Button> replayButton;
    engine::Ref<engine::Button> skipLevelButton;
    engine::Ref<engine::Text> percentText;
    engine::Ref<engine::GameObject> gemFX;
    engine::Ref<CollectAnimation> collectAnimation;
    engine::Ref<engine::Image> fillSkin;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnCloseClicked();
    void OnXGemClicked();
    void OnReplayClicked();
    void OnSkipLevelClicked();
    void OnCoinChange(GameEvent, engine::Component*, std::any);
    void Close();

    bool Locked() const { return locked_; }
    bool Credited() const { return credited_; }

  private:
    void ShowSkinBar();
    // A tap now starts nothing: an action holds the lock, the screen is closing, or an advert is
    // on its way.
    bool Busy() const;
    // Locks the four actions; false when one already holds the lock.
    bool Lock();
    void SetButtons(bool interactable);
    // Adds amount to the coins, once per screen.
    void Credit(long long amount);
    void AskRewarded(void (ResultScene::*granted)());
    void OnXGemReward();
    void OnSkipLevelReward();

    Advert::Pending advert_;
    bool locked_ = false;
    bool credited_ = false;
    bool closed_ = false;
};
