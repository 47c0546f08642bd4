#pragma once
// One skin cell of the shop: the skin's picture and its owned / locked / selected marks. A tap on
// an owned cell equips its skin; a locked cell ignores taps.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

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
    engine::Ref<engine::Button> button;  // empty: the Button on the cell itself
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

  private:
    std::string id_;
};
