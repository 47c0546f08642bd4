#pragma once
// Plays the body's run, idle and jump animations on the controller's moments: the controller on
// this object or above, the first Player below. A dead body's animations stay as they are.
// Stands in for the player loader, which takes this over when the levels arrive.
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
