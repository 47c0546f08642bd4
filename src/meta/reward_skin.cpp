/*
 * Offers one skin and then returns to gameplay. OnEnable asks ShopManager which skin is in
 * progress, keeps its id and places its model under the wrapper; a granted claim unlocks that same
 * id. Both buttons end in Close, the one place that sets closed_, and closed_ together with
 * advert_ turns further taps away.
 */
#include "meta/reward_skin.h"

#include <string>

#include "core/event_manager.h"
#include "core/game_constanst.h"
#include "core/profile.h"
#include "core/scene_master.h"
#include "core/shop_manager.h"
#include "core/utils.h"
#include "meta/advert.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

ENGINE_REGISTER_COMPONENT(RewardSkin, "RewardSkin");

void RewardSkin::Visit(engine::FieldVisitor& v) {
    Scene::Visit(v);
    v.Field("globalGemText", globalGemText);
    v.Field("skinWraper", skinWraper);
    v.Field("claimButton", claimButton);
    v.Field("skipButton", skipButton);
}

void RewardSkin::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent::Bind(this, &RewardSkin::OnCoinChange));
    OnCoinChange(GameEvent::OnCoinChange, nullptr, {});

    Profile* profile = Profile::Instance();
    ShopManager* shop = ShopManager::Instance();
    if (!profile || !shop) return;
    // Kept in a member so that the claim unlocks the skin that was shown. An empty id gives no
    // model, and a claim then unlocks nothing but still closes the screen.
    skinInProgress = shop->SkinInProgress(profile->UnlockSkinIndex());
    std::shared_ptr<engine::Prefab> model =
        skinInProgress.empty() ? nullptr : shop->GetSkinModel(skinInProgress);
    if (model && skinWraper)
        if (engine::GameObject* made = engine::Instantiate(*model, skinWraper.Get())) {
            // The wrapper's placement is the pose: the model stands at its origin, as it turns it.
            made->transform()->localPosition = glm::vec3(0.0f);
            // This glm constructor takes w first, so the value is the identity rotation.
            made->transform()->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            kestrune::Utils::SetLayerRecursively(made, GameConstanst::UILayer);
        }
}

void RewardSkin::OnStart() {
    engine::Ref<RewardSkin> self(this);
    if (engine::Button* b = claimButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->OnClaimClick();
        });
    if (engine::Button* b = skipButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->OnSkipClick();
        });
}

void RewardSkin::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent::Bind(this, &RewardSkin::OnCoinChange));
}

// Ignores the event's arguments and reads the balance from the profile, so OnEnable can call it
// directly with a null sender.
void RewardSkin::OnCoinChange(GameEvent, engine::Component*, std::any) {
    Profile* profile = Profile::Instance();
    if (engine::Text* t = globalGemText.Get(); t && profile) t->text = std::to_string(profile->Coins());
}

void RewardSkin::SetButtons(bool interactable) {
    for (engine::Ref<engine::Button>* b : {&claimButton, &skipButton})
        if (engine::Button* button = b->Get()) button->interactable = interactable;
}

void RewardSkin::OnClaimClick() {
    // The buttons are not disabled yet, because a refused advert must leave both of them usable.
    if (closed_ || advert_.Holds()) return;
    advert_.Start();
    engine::Ref<RewardSkin> self(this);
    Advert::ShowRewardedAd(
        [self](bool value) {
            if (!self) return;
            // Ended before the answer is judged, so that after a refusal the next tap is accepted.
            self->advert_.End();
            if (!value || self->closed_) return;  // refused, or a late grant after a skip
            self->SetButtons(false);
            if (ShopManager* shop = ShopManager::Instance(); shop && !self->skinInProgress.empty())
                shop->Unlock(self->skinInProgress, true);
            self->Close();
        },
        "");
}

// Waits for no answer from the interstitial: the buttons go dead first, and Close follows straight
// after the request.
void RewardSkin::OnSkipClick() {
    if (closed_ || advert_.Holds()) return;
    SetButtons(false);
    Advert::ShowInterstitial("none");
    Close();
}

void RewardSkin::Close() {
    if (closed_) return;
    closed_ = true;
    if (SceneMaster* screens = SceneMaster::Instance()) {
        screens->ReloadScene(SceneID::Gameplay);
        screens->CloseScene(SceneID::RewardSkin);
    }
    // Outside the SceneMaster check, so the new cycle starts even when no scene change could be
    // requested. A claim has made its Unlock call before it gets here.
    if (Profile* profile = Profile::Instance()) profile->CreateNewSkinProgress();
}
