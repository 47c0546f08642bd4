#pragma once
// A game state with nothing to do on entry.
#include <any>

#include "core/state.h"

class GameStateBase : public State {
  public:
    void Enter(std::any) override {}
};
