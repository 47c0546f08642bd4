#pragma once
// The shop's entry button on the gameplay screen. Its badge lights up while there is something to
// get in the shop (a new skin, or coins enough for a random one) and follows every coin change.
#include <any>

#include "core/game_event.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class ShopButton : public engine::Behaviour {
  public:
    static constexpr float LOADING_TIME = 1.5f;

    engine::Ref<engine::GameObject> noticeAnimation;
    engine::Ref<engine::Button> button;  // empty: the Button on the same object

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateNotice(GameEvent event, engine::Component* sender, std::any param);
    void OpenShop();
};
