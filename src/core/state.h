#pragma once
// A state of StateManager: entered with the machine's owner, run each frame by the owner through
// StateManager::UpdateExecute, left when the machine changes state.
#include <any>

class State {
  public:
    virtual ~State() = default;
    virtual void Enter(std::any data) = 0;  // data: the owner given to StateManager::Configure
    virtual void Exit() = 0;
    virtual void Execute() = 0;
};
