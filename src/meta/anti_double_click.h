#pragma once
// Put on a button's graphic: after a tap the graphic stops catching the pointer for antiTime
// seconds, so a hurried second tap cannot press the button again.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Graphic;
}

class AntiDoubleClick : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    float antiTime = 1.0f;
    engine::Ref<engine::Graphic> MaskableGraphic;
    float timeSinceAnti = 0.0f;

    void Visit(engine::FieldVisitor& v) override { v.Field("antiTime", antiTime); }
    void OnCreate() override;
    void OnUpdate() override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;
};
