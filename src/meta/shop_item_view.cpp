#include "meta/shop_item_view.h"

#include "core/shop_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

ENGINE_REGISTER_COMPONENT(ShopItemView, "ShopItemView");

void ShopItemView::Visit(engine::FieldVisitor& v) {
    v.Field("ownedObject", ownedObject);
    v.Field("lockedObject", lockedObject);
    v.Field("selectedObject", selectedObject);
    v.Field("icon", icon);
    v.Field("button", button);
}

void ShopItemView::OnCreate() {
    engine::Button* b = button ? button.Get() : gameObject()->GetComponent<engine::Button>();
    if (!b) return;
    engine::Ref<ShopItemView> self(this);
    b->onClick.AddListener([self] {
        if (self) self->OnClick();
    });
}

void ShopItemView::Init(const std::string& _id) {
    id_ = _id;
    if (engine::Image* i = icon.Get())
        if (ShopManager* shop = ShopManager::Instance()) i->SetTexture(shop->GetSkinPreview(id_));
    Refresh();
}

void ShopItemView::Refresh() {
    bool owned = IsOwned();
    if (engine::GameObject* g = ownedObject.Get()) g->SetActive(owned);
    if (engine::GameObject* g = lockedObject.Get()) g->SetActive(!owned);
    if (engine::GameObject* g = selectedObject.Get()) g->SetActive(IsSelected());
}

bool ShopItemView::IsOwned() const {
    ShopManager* shop = ShopManager::Instance();
    return shop && !id_.empty() && shop->Owned(id_);
}

bool ShopItemView::IsSelected() const {
    ShopManager* shop = ShopManager::Instance();
    return shop && !id_.empty() && shop->CurrentSkin() == id_;
}

void ShopItemView::OnClick() {
    if (!IsOwned()) return;
    ShopManager::Instance()->SetCurrentSkin(id_);
    if (OnSelect) OnSelect(id_);
}

void ShopItemView::Unlock() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    shop->Unlock(id_, true);
    shop->SetCurrentSkin(id_);
    if (OnSelect) OnSelect(id_);
}
