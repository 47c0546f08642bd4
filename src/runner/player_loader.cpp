/*
 * Swaps the level's body for the equipped skin's model once, on creation, and from then on passes
 * run, idle and jump to the body that player refers to. All three go through Trigger, which looks
 * the body up at each call, so one set later with SetPlayer receives them too.
 */
#include "runner/player_loader.h"

#include "core/shop_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "runner/player.h"

ENGINE_REGISTER_COMPONENT(PlayerLoader, "PlayerLoader");

void PlayerLoader::OnCreate() {
    player = gameObject()->GetComponentInChildren<Player>();
    Player* body = player.Get();
    ShopManager* shop = ShopManager::Instance();
    if (!body || !shop) return;
    const std::string skin = shop->CurrentSkin();
    if (body->gameObject()->Name() == skin) return;
    auto model = shop->GetSkinModel(skin);
    Player* copy = nullptr;
    if (model) {
        // Hidden, not destroyed, so the default body can be brought back below when the model
        // yields no Player.
        body->gameObject()->SetActive(false);
        engine::GameObject* spawned = engine::Instantiate(*model, gameObject());
        copy = spawned ? spawned->GetComponentInChildren<Player>() : nullptr;
        if (copy) {
            player = copy;
            return;
        }
        // A spawned model without a Player would otherwise stay under this object beside the
        // default body.
        if (spawned) engine::Destroy(spawned);
    }
    // A runner without a visible body cannot be played: keep the level's own.
    body->gameObject()->SetActive(true);
    engine::Log::Warningf("PlayerLoader: skin \"{}\" has no model with a Player; the default body runs",
                          skin);
}

void PlayerLoader::Trigger(const char* name) {
    Player* body = player.Get();
    if (!body || body->Dead()) return;
    if (engine::Animator* animator = body->Animator()) animator->SetTrigger(name);
}

void PlayerLoader::Idle() {
    Trigger("idle");
}
void PlayerLoader::Run() {
    Trigger("run");
}
void PlayerLoader::Jump() {
    Trigger("jump");
}
