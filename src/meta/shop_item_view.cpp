/*
 * Shows one skin in the shop and lets the player select it. Init stores the id, sets the preview
 * and the silhouette made from it, and calls Refresh, which reads ownership and selection from
 * ShopManager. A tap selects an owned skin, while Unlock grants a skin and selects it. Both report
 * through OnSelect and neither calls Refresh itself.
 */
#include "meta/shop_item_view.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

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
    v.Field("silhouette", silhouette);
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

// Gives a white shape on a clear ground, or null when the preview has no pixels to read or is not
// RGBA8, as the loops below step four bytes per pixel.
engine::TexturePtr ShopItemView::Silhouette(const engine::TexturePtr& preview) {
    if (!preview || !preview->HasPixels() || preview->format != engine::TextureFormat::RGBA8) return nullptr;
    const int w = preview->width, h = preview->height;
    const std::vector<uint8_t>& px = preview->pixels;
    // The first pixel sets the backdrop colour, and difference takes the largest of the three
    // channel gaps: (200, 200, 200) against (190, 205, 200) gives 10.
    const int corner[3] = {px[0], px[1], px[2]};
    auto difference = [&](size_t p) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(px[p * 4 + c] - corner[static_cast<int>(c)]));
        return d;
    };
    // The backdrop is what joins the picture's edge through near colours: a flood from the border,
    // so a light face or glove inside the figure stays part of its shape.
    std::vector<uint8_t> clear(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<size_t> todo;
    auto visit = [&](int x, int y) {
        const size_t p = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        if (clear[p] || difference(p) > SILHOUETTE_KEY) return;
        clear[p] = 1;
        todo.push_back(p);
    };
    // Seeding from all four edges also reaches backdrop areas that the figure cuts off from each
    // other.
    for (int x = 0; x < w; ++x)
        visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y)
        visit(0, y), visit(w - 1, y);
    while (!todo.empty()) {
        const size_t p = todo.back();
        todo.pop_back();
        // Undoes p = y * w + x: with w = 100, p = 205 gives x = 5 and y = 2.
        const int x = static_cast<int>(p % static_cast<size_t>(w)),
                  y = static_cast<int>(p / static_cast<size_t>(w));
        if (x > 0) visit(x - 1, y);
        if (x + 1 < w) visit(x + 1, y);
        if (y > 0) visit(x, y - 1);
        if (y + 1 < h) visit(x, y + 1);
    }
    // Colour stays at 255 and only alpha is written; pixels that were not cleared keep the
    // preview's alpha, so soft edges survive.
    std::vector<uint8_t> out(px.size(), 255);
    for (size_t p = 0; p < clear.size(); ++p)
        out[p * 4 + 3] = clear[p] ? 0 : px[p * 4 + 3];
    return engine::MakeTexture(w, h, engine::TextureFormat::RGBA8, out.data());
}

void ShopItemView::Init(const std::string& _id) {
    id_ = _id;
    ShopManager* shop = ShopManager::Instance();
    engine::TexturePtr preview = shop ? shop->GetSkinPreview(id_) : nullptr;
    if (engine::Image* i = icon.Get()) i->SetTexture(preview);
    if (engine::Image* s = silhouette.Get()) s->SetTexture(Silhouette(preview));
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
    // The instance needs no second test, since IsOwned is true only when there is a shop manager.
    ShopManager::Instance()->SetCurrentSkin(id_);
    if (OnSelect) OnSelect(id_);
}

void ShopItemView::Unlock() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    // Unlocked before it is selected, so the skin is not made current ahead of being granted.
    shop->Unlock(id_, true);
    shop->SetCurrentSkin(id_);
    if (OnSelect) OnSelect(id_);
}
