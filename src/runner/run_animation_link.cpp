/*
 * Subscribes on start to the controller's three events and turns each into an animation trigger.
 * With a loader present the listeners call the loader and player_ stays unset; without one they
 * call Set, which fires the trigger on the Player found at start. No listener is removed here, so
 * each one checks its handle before using it.
 */
#include "runner/run_animation_link.h"

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "runner/player.h"
#include "runner/player_controller.h"
#include "runner/player_loader.h"

ENGINE_REGISTER_COMPONENT(RunAnimationLink, "RunAnimationLink");

void RunAnimationLink::OnStart() {
    PlayerController* pc = gameObject()->GetComponentInParent<PlayerController>();
    // In a level the loader knows which body is worn: the moments are its Run, Idle and Jump.
    if (PlayerLoader* loader = gameObject()->GetComponentInParent<PlayerLoader>(); loader && pc) {
        // Captured as a Ref, not as the raw pointer, so an event raised after the loader is gone
        // does nothing.
        engine::Ref<PlayerLoader> l(loader);
        pc->startRunEvent.AddListener([l] {
            if (l) l->Run();
        });
        pc->startIdleEvent.AddListener([l] {
            if (l) l->Idle();
        });
        pc->startJumpEvent.AddListener([l] {
            if (l) l->Jump();
        });
        return;
    }
    player_ = gameObject()->GetComponentInChildren<Player>();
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
    // The body may have gone or died since OnStart; either way the trigger is dropped.
    if (!p || p->Dead()) return;
    if (engine::Animator* a = p->Animator()) a->SetTrigger(trigger);
}
