#pragma once
// The one-line hint of a level that brings a new kind of track object ("BOMBS COST HEIGHT AND
// GIRTH"): on a panel of the Main screen, it shows in the label below it the `hint` of the level in play (its
// `LevelInfo`), from the level's start until `seconds` after the runner first sets off; a level
// without a hint hides the label.
#include "platform/engine/component.h"

class LevelHint : public engine::Behaviour {
  public:
    float seconds = 4.0f;  // shown this long after the first touch

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    double hideAt_ = -1.0;  // game time; < 0 until the first touch
};
