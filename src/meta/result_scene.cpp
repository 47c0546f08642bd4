/*
 * Runs the end-of-level screen from entry to exit. OnEnable shows the outcome, advances the skin
 * bar and, after a win, the level. The button handlers then pass Busy and Lock, pay through Credit
 * and leave through Close, except replay, which does its own closing. Three flags carry the state
 * and are not reset here: locked_ for a chosen action, credited_ for the payout, closed_ for the
 * exit. Delayed calls, tweens and advert answers hold a Ref to the screen and test it before they
 * touch a member.
 */
#include "meta/result_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/event_manager.h"
#include "core/profile.h"
#include "core/scene_master.h"
#include "core/shop_manager.h"
#include "core/sound_manager.h"
#include "level/level_outcome.h"
#include "level/level_report.h"
#include "meta/advert.h"
#include "meta/collect_animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/gem.h"

ENGINE_REGISTER_COMPONENT(ResultScene, "ResultScene");

namespace {
void SetText(engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}
}  // namespace

void ResultScene::Visit(engine::FieldVisitor& v) {
    Scene::Visit(v);
    v.Field("gemText", gemText);
    v.Field("globalGemText", globalGemText);
    v.Field("xGemText", xGemText);
    v.Field("winGroup", winGroup);
    v.Field("loseGroup", loseGroup);
    v.Field("gemButton", gemButton);
    v.Field("xGemButton", xGemButton);
    v.Field("replayButton", replayButton);
    v.Field("skipLevelButton", skipLevelButton);
    v.Field("percentText", percentText);
    v.Field("gemFX", gemFX);
    v.Field("collectAnimation", collectAnimation);
    v.Field("fillSkin", fillSkin);
}

void ResultScene::OnStart() {
    engine::Ref<ResultScene> self(this);
    // Captures the Ref and the member pointer by value, since the listener runs long after bind
    // has returned.
    auto bind = [&](engine::Ref<engine::Button>& button, void (ResultScene::*action)()) {
        if (engine::Button* b = button.Get())
            b->onClick.AddListener([self, action] {
                if (self) (self.Get()->*action)();
            });
    };
    bind(gemButton, &ResultScene::OnCloseClicked);
    bind(xGemButton, &ResultScene::OnXGemClicked);
    bind(replayButton, &ResultScene::OnReplayClicked);
    bind(skipLevelButton, &ResultScene::OnSkipLevelClicked);
}

void ResultScene::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent::Bind(this, &ResultScene::OnCoinChange));
    // Fills the balance label at once; the listener alone would leave it as it was until the next
    // coin change.
    OnCoinChange(GameEvent::OnCoinChange, nullptr, {});

    const bool won = LevelOutcome::Won();
    SetText(gemText, std::to_string(Gem::Earned));
    // Widened before the multiplication, so a large count does not overflow a 32-bit int:
    // 500000000 gems show as 2500000000.
    SetText(xGemText, std::to_string(static_cast<long long>(Gem::Earned) * X_GEM));
    if (winGroup) winGroup->SetActive(won);
    if (loseGroup) loseGroup->SetActive(!won);

    if (engine::Button* b = gemButton.Get()) {
        b->transform()->localScale = glm::vec3(0.0f);
        engine::Tweens::ScaleUniform(b->transform(), 1.0f, 0.2f)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(GEM_BUTTON_DELAY);
    }
    ShowSkinBar();
    if (gemFX) gemFX->SetActive(false);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(won ? "win" : "lose", 1.0f);

    LevelReport::Record();  // the level as played, before the counter moves on
    if (won)
        if (Profile* profile = Profile::Instance())
            profile->SetLevel(Profile::StepLevel(profile->Level(), 1));
}

void ResultScene::OnDisable() {
    // While the event manager shuts down, its instance is not asked for. Otherwise the binding
    // OnEnable added is removed, so repeated enabling does not pile up listeners.
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent::Bind(this, &ResultScene::OnCoinChange));
}

// Stores the new progress first and animates afterwards, so leaving in the middle of the tween
// loses nothing and Close already sees the new value. From 0.5, for example, the profile is given
// about 0.667 and the label runs from 50% to 67%. It takes one step per call, and OnEnable calls
// it each time.
void ResultScene::ShowSkinBar() {
    Profile* profile = Profile::Instance();
    ShopManager* shop = ShopManager::Instance();
    if (!profile || !shop) return;
    const std::string skin = shop->SkinInProgress(profile->UnlockSkinIndex());
    if (engine::TexturePtr preview = skin.empty() ? nullptr : shop->GetSkinPreview(skin)) {
        if (engine::Image* fill = fillSkin.Get()) {
            fill->SetTexture(preview);
            if (engine::GameObject* parent = fill->gameObject()->Parent())
                if (auto* back = parent->GetComponent<engine::Image>()) back->SetTexture(preview);
        }
    }
    const float from = profile->SkinProgress();
    profile->SetSkinProgress(std::min(from + SKIN_STEP, 1.0f));
    // Read back from the profile, so the bar ends on the value that is stored there.
    const float to = profile->SkinProgress();

    engine::Ref<ResultScene> self(this);
    engine::Tweens::Float(from, to, BAR_TIME,
                          [self](float v) {
                              if (!self) return;
                              if (engine::Image* fill = self->fillSkin.Get()) fill->fillAmount = v;
                              // Rounded and not truncated: 0.667 reads 67%, where a plain cast
                              // would give 66%.
                              SetText(self->percentText,
                                      std::to_string(static_cast<int>(std::nearbyint(v * 100.0f))) + "%");
                          })
        .SetTarget(gameObject())
        .OnComplete([self] {
            Profile* p = Profile::Instance();
            ShopManager* s = ShopManager::Instance();
            // A bar still short of full keeps its percentage; the profile and shop are looked up
            // afresh because this runs when the tween has ended.
            if (!self || !p || !s || p->SkinProgress() < 1.0f) return;
            SetText(self->percentText, s->IsFullSkin() ? "COMING SOON" : "NEW SKIN");
        });
}

void ResultScene::OnCoinChange(GameEvent, engine::Component*, std::any) {
    if (Profile* profile = Profile::Instance()) SetText(globalGemText, std::to_string(profile->Coins()));
}

// [SECTION] actions
bool ResultScene::Busy() const {
    return locked_ || closed_ || advert_.Holds();
}

// Tests the two flags only and leaves the advert to Busy, which the tap handlers ask first. The
// lock is not given back, so the buttons stay disabled until the screen goes.
bool ResultScene::Lock() {
    if (locked_ || closed_) return false;
    locked_ = true;
    SetButtons(false);
    return true;
}

void ResultScene::SetButtons(bool interactable) {
    for (engine::Ref<engine::Button>* b : {&gemButton, &xGemButton, &replayButton, &skipLevelButton})
        if (engine::Button* button = b->Get()) button->interactable = interactable;
}

void ResultScene::Credit(long long amount) {
    // The first call wins, whatever its amount: after a credit of 10, a later one of 50 is
    // dropped.
    if (credited_) return;
    credited_ = true;
    if (Profile* profile = Profile::Instance())
        profile->SetCoins(Profile::AddCoins(profile->Coins(), amount));
}

// Takes the lock at the tap, shows the gem effect, and only after COLLECT_DELAY asks for the
// advert, credits and closes. The delay is unscaled, so a slowed or paused game clock does not
// hold up the payout.
void ResultScene::OnCloseClicked() {
    if (Busy() || !Lock()) return;
    if (gemFX) gemFX->SetActive(true);
    engine::Ref<ResultScene> self(this);
    engine::Tweens::DelayedCall(COLLECT_DELAY,
                                [self] {
                                    if (!self) return;
                                    Advert::ShowInterstitial("none");
                                    self->Credit(Gem::Earned);
                                    self->Close();
                                })
        .SetUnscaled()
        .SetTarget(gameObject());
}

// Shared path of the two rewarded actions. The granted handler runs only after a yes and a
// successful Lock, so it can rely on holding the lock with the buttons disabled.
void ResultScene::AskRewarded(void (ResultScene::*granted)()) {
    if (Busy()) return;
    advert_.Start();
    engine::Ref<ResultScene> self(this);
    Advert::ShowRewardedAd(
        [self, granted](bool value) {
            if (!self) return;
            // Ended before the answer is judged, so a refusal frees the screen as well.
            self->advert_.End();
            // A grant after another action took the screen (a late answer) credits nothing more.
            if (value && self->Lock()) (self.Get()->*granted)();
        },
        "");
}

void ResultScene::OnXGemClicked() {
    AskRewarded(&ResultScene::OnXGemReward);
}

void ResultScene::OnXGemReward() {
    const long long earnedGem = static_cast<long long>(Gem::Earned) * X_GEM;
    engine::Ref<ResultScene> self(this);
    // Payout and exit travel together: the animation runs them when it completes, and without an
    // animation they run at once, so the reward does not depend on the effect being assigned.
    auto complete = [self, earnedGem] {
        if (!self) return;
        self->Credit(earnedGem);
        self->Close();
    };
    CollectAnimation* animation = collectAnimation.Get();
    if (!animation) {
        complete();
        return;
    }
    animation->Collect(
        complete,
        [self, earnedGem](float p) {
            Profile* profile = Profile::Instance();
            if (!self || !profile) return;
            // Only the label counts up; the balance itself changes in Credit. With 100 coins and
            // 50 to earn, p = 0.5 shows 125. The clamp keeps p from taking the label past 150, and
            // ceil rounds a part coin up.
            const double c = profile->Coins();
            const double shown = std::ceil(c + std::clamp(p, 0.0f, 1.0f) * static_cast<double>(earnedGem));
            SetText(self->globalGemText, std::to_string(static_cast<long long>(shown)));
        },
        X_GEM_SPEED);
}

// Credits without the plain collect's delay and goes back to gameplay even when the skin bar is
// full, which is why it does not use Close.
void ResultScene::OnReplayClicked() {
    if (Busy() || !Lock()) return;
    Advert::ShowInterstitial("none");
    Credit(Gem::Earned);
    // Set by hand because Close is bypassed; a later call to Close then returns at once.
    closed_ = true;
    LevelReport::Profile();
    if (SceneMaster* screens = SceneMaster::Instance()) {
        screens->ReloadScene(SceneID::Gameplay);
        screens->CloseScene(SceneID::Result);
    }
}

void ResultScene::OnSkipLevelClicked() {
    AskRewarded(&ResultScene::OnSkipLevelReward);
}

// Moves the level on without calling Credit, so this path pays no gems.
void ResultScene::OnSkipLevelReward() {
    if (Profile* profile = Profile::Instance()) profile->SetLevel(Profile::StepLevel(profile->Level(), 1));
    Close();
}

void ResultScene::Close() {
    if (closed_) return;
    closed_ = true;
    LevelReport::Profile();
    SceneMaster* screens = SceneMaster::Instance();
    if (!screens) return;
    Profile* profile = Profile::Instance();
    ShopManager* shop = ShopManager::Instance();
    // The reward scene needs a full bar and a skin left to win; without a profile or shop the
    // choice falls back to gameplay. The bar is left full here, as RewardSkin::Close is what
    // starts the next cycle.
    if (profile && shop && profile->SkinProgress() >= 1.0f && !shop->IsFullSkin())
        screens->OpenScene(SceneID::RewardSkin);
    else
        screens->ReloadScene(SceneID::Gameplay);
    screens->CloseScene(SceneID::Result);
}
