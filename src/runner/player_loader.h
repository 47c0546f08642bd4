#pragma once
// Puts the equipped skin on the level's runner: the level's default body stays when it is the
// equipped skin; otherwise it is hidden and a copy of the skin's model takes its place. Also the
// receiver of the controller's run, idle and jump moments, which it turns into animation triggers.
#include "platform/engine/component.h"

#include "runner/player.h"

class PlayerLoader : public engine::Behaviour {
  public:
    Player* GetPlayer() const { return player.Get(); }
    void SetPlayer(Player* p) { player = p; }

    void Idle();
    void Run();
    void Jump();

    void OnCreate() override;

  private:
    void Trigger(const char* name);

    engine::Ref<Player> player;
};
