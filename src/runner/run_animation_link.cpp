#include "runner/run_animation_link.h"

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "runner/player.h"
#include "runner/player_controller.h"

ENGINE_REGISTER_COMPONENT(RunAnimationLink, "RunAnimationLink");

void RunAnimationLink::OnStart() {
    player_ = gameObject()->GetComponentInChildren<Player>();
    PlayerController* pc = gameObject()->GetComponentInParent<PlayerController>();
    if (!player_ || !pc) {
        engine::Log::Warningf("RunAnimationLink: {}: needs a PlayerController and a Player",
                              gameObject()->Path());
        return;
    }
    // The controller may outlive this link: the listeners hold a weak handle.
    engine::Ref<RunAnimationLink> self(this);
    pc->startRunEvent.AddListener([self] {
        if (self) self->Set("run");
    });
    pc->startIdleEvent.AddListener([self] {
        if (self) self->Set("idle");
    });
    pc->startJumpEvent.AddListener([self] {
        if (self) self->Set("jump");
    });
}

void RunAnimationLink::Set(const char* trigger) const {
    Player* p = player_.Get();
    if (!p || p->Dead()) return;
    if (engine::Animator* a = p->Animator()) a->SetTrigger(trigger);
}
