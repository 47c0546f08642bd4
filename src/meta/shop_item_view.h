#pragma once
// One skin cell of the shop: the skin's picture and its owned / locked / selected marks. A tap on
// an owned cell equips its skin; a locked cell ignores taps.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/render_types.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

class ShopItemView : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> ownedObject;
    engine::Ref<engine::GameObject> lockedObject;
    engine::Ref<engine::GameObject> selectedObject;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> silhouette;  // optional: the same picture in the locked look's colour
    engine::Ref<engine::Button> button;     // empty: the Button on the cell itself
    std::function<void(const std::string&)> OnSelect;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;

    const std::string& Id() const { return id_; }
    void Init(const std::string& _id);
    void Refresh();
    bool IsOwned() const;
    bool IsSelected() const;
    void OnClick();
    void Unlock();

    // The skin's shape alone from its preview: the backdrop (the corner's colour and what is near
    // it and joins the edge: the stand too) clear, the rest white for the Image to tint. Empty
    // without a picture.
    static constexpr int SILHOUETTE_KEY = 72;  // largest channel difference still backdrop
    static engine::TexturePtr Silhouette(const engine::TexturePtr& preview);

  private:
    std::string id_;
};
