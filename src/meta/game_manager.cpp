/*
 * Sets the frame rate, keeps its object across scene loads and starts the adverts if their facade
 * exists.
 */
#include "meta/game_manager.h"

#include "ads/ads.h"

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(GameManager, "GameManager");

namespace {
// Clears the static flag on a runtime reset, as it would otherwise outlive the runtime that set
// it.
const bool kResetRegistered [[maybe_unused]] =
    (engine::Runtime::OnReset([] { GameManager::Initialized = false; }), true);
}

void GameManager::OnCreate() {
    engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    engine::DontDestroyOnLoad(gameObject());
    Init();
}

void GameManager::Init() {
    if (Ads* ads = Ads::Instance()) ads->Init();
    Initialized = true;
}
