/*
 * Lets the player equip skins, buy a random one, or earn coins from an advert. OnCreate wires the
 * buttons; OnEnable collects the cells, builds the preview models, names the cells after them and
 * then counts the pages. RefreshUI comes after the naming, as it scrolls to the selected cell, and
 * runs again on each coin change. Every frame OnUpdate turns the preview and lets Snap pull the
 * view towards a whole page. Snap, the arrows and the dots all work from one scroll position
 * between 0 and 1.
 */
#include "meta/shop_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ads.h"
#include "core/event_manager.h"
#include "core/game_constanst.h"
#include "core/profile.h"
#include "core/scene_master.h"
#include "core/shop_manager.h"
#include "core/utils.h"
#include "meta/shop_item_view.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

ENGINE_REGISTER_COMPONENT(ShopScene, "ShopScene");

namespace {
// Rounds half to even, as the page maths expects (the default rounding mode).
int Nearest(float x) {
    // So 0.5 gives 0, while 1.5 and 2.5 both give 2: a view exactly halfway between two pages
    // settles on the even-numbered one.
    return static_cast<int>(std::nearbyint(x));
}
}  // namespace

void ShopScene::Visit(engine::FieldVisitor& v) {
    v.Field("rewardCoinAmount", rewardCoinAmount);
    v.Field("unlockButton", unlockButton);
    v.Field("getCoinButton", getCoinButton);
    v.Field("closeButton", closeButton);
    v.Field("priceText", priceText);
    v.Field("previewTransform", previewTransform);
    v.Field("button", button);
    v.Field("scroll", scroll);
    v.Field("dots", dots);
    v.Field("navs", navs);
    v.Field("snapVelocity", snapVelocity);
    v.Field("snapForce", snapForce);
    v.Field("previewSpin", previewSpin);
}

void ShopScene::OnCreate() {
    // Each handler holds a Ref instead of a bare this and tests it when called, so a click that
    // arrives after the screen is gone does nothing.
    engine::Ref<ShopScene> self(this);
    if (engine::Button* b = button.Get())
        b->onClick.AddListener([self] {
            if (self) self->UnlockRandom();
        });
    if (engine::Button* b = getCoinButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->GetCoin();
        });
    if (engine::Button* b = closeButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Close();
        });
    for (size_t i = 0; i < navs.size() && i < 2; ++i)
        if (engine::GameObject* nav = navs[i])
            if (auto* b = nav->GetComponent<engine::Button>()) {
                // The first arrow steps back and the second forward. GoToPage clamps the result,
                // so stepping back from page 0 stays on page 0.
                int step = i == 0 ? -1 : 1;
                b->onClick.AddListener([self, step] {
                    if (self) self->GoToPage(self->CurrentPage() + step);
                });
            }
    clickCount = engine::Preferences::Get().GetInt(clickCountKey, 0);
    // UnlockRandom stores the count in Preferences, so a button that was used up earlier starts
    // hidden: a stored 8 hides it, a stored 7 leaves one purchase.
    if (clickCount >= maxClicks) Hide(button.Get());
}

void ShopScene::OnEnable() {
    itemViews.clear();
    for (ShopItemView* cell : gameObject()->GetComponentsInChildren<ShopItemView>())
        itemViews.emplace_back(cell);
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    playerSkins = shop->Data().skinList;
    BuildPreviews();

    engine::GameObject* previews = previewTransform.Get();
    // Cells and preview models are paired by position, and a cell takes its model's name as its
    // id. The shorter list decides: with 9 cells and 7 models, the last two cells get no Init
    // here.
    size_t matched = previews ? std::min(itemViews.size(), previews->ChildCount()) : 0;
    for (size_t i = 0; i < matched; ++i) {
        ShopItemView* cell = itemViews[i].Get();
        cell->Init(previews->Child(i)->Name());
        engine::Ref<ShopScene> self(this);
        cell->OnSelect = [self](const std::string& id) {
            if (self) self->OnItemSelected(id);
        };
        if (cell->Id() == shop->CurrentSkin()) ShowPreview(cell->Id());
    }
    if (engine::Text* t = priceText.Get()) t->text = std::to_string(ShopManager::UNLOCK_RANDOM_PRICE);
    RefreshUI(GameEvent::OnCoinChange, nullptr, {});

    engine::ScrollRect* view = scroll.Get();
    pageCount = view && view->content ? static_cast<int>(view->content->gameObject()->ChildCount()) : 1;
    // Distance between neighbouring pages on the 0 to 1 scroll scale: 3 pages sit at 0, 0.5 and 1,
    // so it is 0.5. A single page gets 0, which is why Snap tests pageCount before dividing by it.
    interval = pageCount > 1 ? 1.0f / static_cast<float>(pageCount - 1) : 0.0f;
    ShowPage(CurrentPage(), view ? view->HorizontalNormalizedPosition() : 0.0f);

    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent::Bind(this, &ShopScene::RefreshUI));
}

void ShopScene::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent::Bind(this, &ShopScene::RefreshUI));
}

void ShopScene::BuildPreviews() {
    // The screen is loaded fresh each time it opens; a second activation keeps the first set.
    if (previewsBuilt_) return;
    previewsBuilt_ = true;
    engine::GameObject* previews = previewTransform.Get();
    if (!previews) return;
    // Not tested for null here: OnEnable, the caller, has already returned if there is no shop.
    ShopManager* shop = ShopManager::Instance();
    size_t n = std::min(playerSkins.size(), itemViews.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string& id = playerSkins[i];
        auto model = shop->GetSkinModel(id);
        if (!model) continue;
        engine::GameObject* instance = engine::Instantiate(*model, previews);
        if (!instance) continue;
        instance->SetName(id);
        instance->SetActive(false);
        previewModels[id] = engine::Ref<engine::GameObject>(instance);
    }
    kestrune::Utils::SetLayerRecursively(previews, GameConstanst::UILayer);
}

// Switches every model off before switching one on, so at most one is visible. An id without a
// model leaves the preview empty.
void ShopScene::ShowPreview(const std::string& id) {
    for (auto& [name, model] : previewModels)
        if (engine::GameObject* g = model.Get()) g->SetActive(false);
    auto it = previewModels.find(id);
    if (it != previewModels.end())
        if (engine::GameObject* g = it->second.Get()) g->SetActive(true);
}

void ShopScene::OnItemSelected(const std::string& id) {
    ShopManager* shop = ShopManager::Instance();
    // All cells are refreshed, not just the tapped one, since equipping one skin takes the
    // selected mark off another.
    for (auto& ref : itemViews) {
        ShopItemView* cell = ref.Get();
        if (!cell) continue;
        cell->Refresh();
        if (shop && shop->CurrentSkin() == cell->Id()) ShowPreview(id);
    }
}

void ShopScene::RefreshUI(GameEvent, engine::Component*, std::any) {
    Profile* profile = Profile::Instance();
    if (engine::Button* b = unlockButton.Get())
        b->interactable = profile && profile->Coins() >= ShopManager::UNLOCK_RANDOM_PRICE;
    // The content width and cell corners read below depend on the layout, so it has to be brought
    // up to date first.
    engine::Canvas::ForceUpdateCanvases();

    engine::ScrollRect* view = scroll.Get();
    if (!view || !view->content) return;
    for (auto& ref : itemViews) {
        ShopItemView* cell = ref.Get();
        if (!cell || !cell->IsSelected()) continue;
        engine::RectTransform* content = view->content.Get();
        float width = content->Size().x;
        if (width <= 0.0f) return;
        // The cell's centre in the content's own frame, measured from the content's left edge.
        glm::vec2 corners[4];
        engine::RectTransform* r = cell->gameObject()->GetComponent<engine::RectTransform>();
        if (!r) return;
        r->GetCanvasCorners(corners);
        glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
        glm::vec2 local = content->Layout().FromCanvas(centre);
        float x = local.x - content->Rect().Min().x;
        // Picks the end of the view nearer to the cell. With a content 2000 wide, a centre at x =
        // 700 gives 0.35 and position 0; one at 1500 gives 0.75 and position 1.
        float p = static_cast<float>(std::clamp(Nearest(x / width), 0, 1));
        view->SetHorizontalNormalizedPosition(p);
        return;
    }
}

void ShopScene::UnlockRandom() {
    Profile* profile = Profile::Instance();
    ShopManager* shop = ShopManager::Instance();
    if (!profile || !shop || profile->Coins() < ShopManager::UNLOCK_RANDOM_PRICE) return;
    std::vector<std::string> candidates;
    for (const std::string& id : shop->Data().skinList)
        if (!shop->Owned(id)) candidates.push_back(id);
    if (candidates.empty()) return;
    const std::string picked = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
    for (auto& ref : itemViews) {
        ShopItemView* cell = ref.Get();
        // Counting, payment and unlocking all sit behind this match, so a picked skin that has no
        // cell costs nothing.
        if (!cell || cell->Id() != picked) continue;
        ++clickCount;
        engine::Preferences::Get().SetInt(clickCountKey, clickCount);
        if (clickCount >= maxClicks) Hide(button.Get());
        profile->SetCoins(profile->Coins() - ShopManager::UNLOCK_RANDOM_PRICE);
        cell->Unlock();
        engine::Log::Info(std::to_string(maxClicks) + "Count...........");
    }
    RefreshUI(GameEvent::OnCoinChange, nullptr, {});
}

void ShopScene::GetCoin() {
    engine::Ref<ShopScene> self(this);
    if (Ads* ads = Ads::Instance())
        ads->ShowRewardedAd(
            [self](bool rewarded) {
                if (self) self->OnCoinReward(rewarded);
            },
            COIN_PLACEMENT);
}

void ShopScene::OnCoinReward(bool rewarded) {
    if (!rewarded) return;
    if (Profile* profile = Profile::Instance())
        profile->SetCoins(Profile::AddCoins(profile->Coins(), rewardCoinAmount));
}

void ShopScene::Close() {
    if (SceneMaster* screens = SceneMaster::Instance()) {
        screens->ReloadScene(SceneID::Gameplay);
        screens->CloseScene(SceneID::Shop);
    }
}

void ShopScene::OnUpdate() {
    if (engine::GameObject* previews = previewTransform.Get()) {
        // Unscaled time keeps the model turning when game time is slowed or stopped. At 30 degrees
        // per second, a frame of 1/60 s turns it half a degree.
        float step = glm::radians(previewSpin * engine::Time::UnscaledDeltaTime());
        auto* t = previews->transform();
        // Normalised each frame so that rounding errors in the repeated product don't build up and
        // distort the rotation.
        t->localRotation = glm::normalize(t->localRotation * glm::angleAxis(step, glm::vec3(0, 1, 0)));
    }
    Snap(engine::Time::UnscaledDeltaTime(), engine::Input::GetMouseButton(0),
         engine::Input::GetMouseButtonUp(0));
}

void ShopScene::Snap(float dt, bool held, bool releasedNow) {
    engine::ScrollRect* view = scroll.Get();
    // A held pointer has control, and below, a flick faster than snapVelocity runs on. In both
    // cases the dots and arrows keep their last state until snapping resumes.
    if (!view || held) return;
    if (glm::length(view->velocity) > snapVelocity) return;
    // A slow release drops what speed is left, so momentum and snapping don't pull against each
    // other.
    if (releasedNow) view->StopMovement();
    float p = view->HorizontalNormalizedPosition();
    float next = 0.0f;
    if (pageCount > 1) {
        // With 3 pages and p = 0.6, 0.6 / 0.5 = 1.2 rounds to 1, so the target is 0.5. With
        // snapForce 50 and dt 0.016, t is 0.8 and next is 0.52. The clamp stops a long frame from
        // overshooting: from dt 0.02 upwards the view lands on the target at once.
        float target = static_cast<float>(Nearest(p / interval)) * interval;
        float t = std::clamp(snapForce * dt, 0.0f, 1.0f);
        next = p + (target - p) * t;
    }
    // A lone page has nowhere to snap but to itself.
    if (next != p) view->SetHorizontalNormalizedPosition(next);
    ShowPage(pageCount > 1 ? Nearest(next * static_cast<float>(pageCount - 1)) : 0, next);
}

int ShopScene::CurrentPage() {
    engine::ScrollRect* view = scroll.Get();
    if (!view || pageCount <= 1) return 0;
    return Nearest(view->HorizontalNormalizedPosition() * static_cast<float>(pageCount - 1));
}

void ShopScene::ShowPage(int page, float position) {
    for (size_t i = 0; i < dots.size(); ++i)
        if (engine::GameObject* d = dots[i]) d->SetActive(static_cast<int>(i) == page);
    // Each arrow hides near its own end. With 3 pages edge is 1/3: at position 0 only the second
    // arrow shows, at 0.5 both, at 1 only the first. The max keeps the divisor above zero.
    float edge = 1.0f / static_cast<float>(std::max(pageCount, 1));
    if (navs.size() > 0 && navs[0]) navs[0]->SetActive(pageCount > 1 && position > edge);
    if (navs.size() > 1 && navs[1]) navs[1]->SetActive(pageCount > 1 && position < 1.0f - edge);
}

void ShopScene::Hide(engine::Button* b) {
    if (b) b->gameObject()->SetActive(false);
}

void ShopScene::GoToPage(int page) {
    engine::ScrollRect* view = scroll.Get();
    if (!view || pageCount <= 1) return;
    page = std::clamp(page, 0, pageCount - 1);
    float p = static_cast<float>(page) * interval;
    view->SetHorizontalNormalizedPosition(p);
    ShowPage(page, p);
}
