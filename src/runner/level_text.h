#pragma once
// The level caption: "Level N" from the saved profile, each time it is switched on.
#include "platform/engine/component.h"
#include "platform/ui/text.h"

class LevelText : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> levelText;

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
};
