#include "level/level_outcome.h"

#include "core/scene_master.h"
#include "core/vibration.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_registry.h"
#include "runner/finish_line.h"
#include "runner/player.h"

ENGINE_REGISTER_COMPONENT(LevelOutcome, "LevelOutcome");

namespace {
void ReportDeath(const Player& body) {
    if (LevelOutcome* owner = LevelOutcome::Instance()) owner->Died(body);
}
void ReportFinaleEnd(const Player* body) {
    if (LevelOutcome* owner = LevelOutcome::Instance()) owner->FinaleEnded(body);
}
// The body and the finish line sit below this floor; they reach the owner through these hooks.
bool SetHooks() {
    Player::deathReport = &ReportDeath;
    FinishLine::finaleReport = &ReportFinaleEnd;
    engine::Runtime::OnReset([] {
        LevelOutcome::outcome = Outcome::Playing;
        LevelOutcome::loss = {};
    });
    return true;
}
const bool kHooksSet [[maybe_unused]] = SetHooks();
}  // namespace

void LevelOutcome::OnCreate() {
    instance_ = this;
    outcome = Outcome::Playing;
    loss = {};
}

void LevelOutcome::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

void LevelOutcome::Died(const Player& body) {
    if (outcome != Outcome::Playing) return;
    loss.tooShort = body.Tall() <= 0.1f;
    loss.tooThin = body.Weight() <= 0.0f;
    loss.crossed = FinishLine::Finished;
    Decide(Outcome::Lost);
}

void LevelOutcome::FinaleEnded(const Player* body) {
    // A body that died during the finale is lost: its own death sequence reports it.
    if (body && body->Dead()) return;
    Decide(Outcome::Won);
}

void LevelOutcome::Decide(Outcome o) {
    if (outcome != Outcome::Playing) return;
    outcome = o;
    if (o == Outcome::Won) Vibration::Vibrate();  // as on penalties, following "VibrateOn"
    if (SceneMaster* screens = SceneMaster::Instance()) screens->OpenScene(SceneID::Result);
}
