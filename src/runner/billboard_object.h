#pragma once
// Keeps an object turned the way the main camera looks (labels and signs that face the player).
#include "platform/engine/component.h"

class BillboardObject : public engine::Behaviour {
  public:
    void OnUpdate() override;
};
