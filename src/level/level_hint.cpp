/*
 * Fills the label once at start, then runs on a single deadline: the first press sets it, and the
 * frame that reaches it switches the whole object off. With no level info, an empty hint or no
 * label, the object goes dark at start.
 */
#include "level/level_hint.h"

#include "level/gameplay.h"
#include "level/level_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "runner/player_loader.h"

ENGINE_REGISTER_COMPONENT(LevelHint, "LevelHint");

void LevelHint::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("seconds", seconds, 0.0f, 60.0f);
}

void LevelHint::OnStart() {
    const RoadCreator::LevelInfo* info = nullptr;
    if (Gameplay* gameplay = Gameplay::Instance())
        info = gameplay->gameObject()->GetComponentInChildren<RoadCreator::LevelInfo>();
    auto* label = gameObject()->GetComponentInChildren<engine::Text>(true);
    if (!info || info->hint.empty() || !label) {
        gameObject()->SetActive(false);
        return;
    }
    label->SetText(info->hint);
}

void LevelHint::OnUpdate() {
    const double now = engine::Time::GameTime();
    // The sign of hideAt_ is the state: negative means no press yet. A press at game time 12 with
    // seconds at 4 sets 16, and later presses don't move it.
    if (hideAt_ < 0.0) {
        if (engine::Input::GetMouseButtonDown(0)) hideAt_ = now + seconds;
        return;
    }
    if (now >= hideAt_) gameObject()->SetActive(false);
}
