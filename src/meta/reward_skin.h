#pragma once
// The skin offer that follows a result whose bar is full: the skin the bar filled for, as a 3D
// model, claimed for a rewarded advert or skipped. Either way a new progress cycle starts and the
// gameplay scene comes back.
#include <any>
#include <string>

#include "core/game_event.h"
#include "core/scene.h"
#include "meta/advert.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class RewardSkin : public Scene {
  public:
    engine::Ref<engine::Text> globalGemText;
    engine::Ref<engine::GameObject> skinWraper;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> skipButton;
    std::string skinInProgress;

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    void OnClaimClick();
    void OnSkipClick();
    void OnCoinChange(GameEvent, engine::Component*, std::any);
    // Once per screen: a tap on the other button while the reload is on its way does nothing.
    void Close();

  private:
    void SetButtons(bool interactable);
    // The claim's advert on its way: taps start nothing until it answers (or stops holding, so a
    // network that never answers leaves the screen usable); a granted claim locks the buttons.
    Advert::Pending advert_;
    bool closed_ = false;
};
