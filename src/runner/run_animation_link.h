#pragma once
// Binds the controller's run, idle and jump moments (the controller on this object or above): to
// the PlayerLoader's Run, Idle and Jump when there is one on this object or above (in a level),
// else straight to the first Player below (the demo scenes). A dead body's animations stay as
// they are.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Player;

class RunAnimationLink : public engine::Behaviour {
  public:
    void OnStart() override;

  private:
    void Set(const char* trigger) const;
    engine::Ref<Player> player_;
};
