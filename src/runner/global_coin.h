#pragma once
// The coin balance on screen: follows the profile's coins while enabled, and catches up at once
// when it is enabled again. OnPreviewCoin shows a number to preview as it is given.
#include <any>

#include "core/game_event.h"
#include "platform/engine/component.h"
#include "platform/ui/text.h"

class GlobalCoin : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> coinText;

    void OnCoinChange(GameEvent, engine::Component*, std::any);
    void OnPreviewCoin(GameEvent, engine::Component*, std::any param);

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};
