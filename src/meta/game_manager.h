#pragma once
// The start-up component, placed once in a scene asset (it has no guard against a second copy).
#include "platform/engine/component.h"

class GameManager : public engine::Behaviour {
  public:
    static constexpr int TARGET_FRAME_RATE = 60;

    // True once Init has run in this runtime.
    static inline bool Initialized = false;

    void OnCreate() override;
    void Init();
};
