/*
 * Opens the shop on a tap and keeps the badge in step with ShopManager::HasNew. The badge is
 * worked out again on each enable and on each coin change heard while enabled.
 */
#include "meta/shop_button.h"

#include "core/event_manager.h"
#include "core/scene_master.h"
#include "core/shop_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"

ENGINE_REGISTER_COMPONENT(ShopButton, "ShopButton");

void ShopButton::Visit(engine::FieldVisitor& v) {
    v.Field("noticeAnimation", noticeAnimation);
    v.Field("button", button);
}

void ShopButton::OnCreate() {
    engine::Button* b = button ? button.Get() : gameObject()->GetComponent<engine::Button>();
    if (!b) return;
    engine::Ref<ShopButton> self(this);
    b->onClick.AddListener([self] {
        if (self) self->OpenShop();
    });
}

void ShopButton::OnEnable() {
    // Needed because coin changes are not heard while the button is disabled. UpdateNotice ignores
    // its arguments, so null and empty ones do.
    UpdateNotice(GameEvent::OnCoinChange, nullptr, {});
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent::Bind(this, &ShopButton::UpdateNotice));
}

void ShopButton::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent::Bind(this, &ShopButton::UpdateNotice));
}

void ShopButton::UpdateNotice(GameEvent, engine::Component*, std::any) {
    engine::GameObject* badge = noticeAnimation.Get();
    if (!badge) return;
    ShopManager* shop = ShopManager::Instance();
    // Without a shop manager the badge is hidden.
    badge->SetActive(shop && shop->HasNew());
}

void ShopButton::OpenShop() {
    SceneMaster* screens = SceneMaster::Instance();
    if (!screens) return;
    // Asked for ahead of OpenScene, so the loading display is requested before the shop starts to
    // open.
    screens->ShowLoading(LOADING_TIME, true);
    screens->OpenScene(SceneID::Shop);
}
