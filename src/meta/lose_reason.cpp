/*
 * When enabled after a lost level, picks a text from the recorded loss and the last thing that
 * cost the body size.
 */
#include "meta/lose_reason.h"

#include <cstring>

#include "level/level_outcome.h"
#include "platform/engine/find.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"
#include "runner/player.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(LoseReason, "LoseReason");

void LoseReason::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("text", text);
    v.Field("tooSmall", tooSmall);
    v.Field("tooThin", tooThin);
    v.Field("cut", cut);
}

// Height is tested first, so a body that lost both sizes reads as cut or too small. The result is
// a reference to a member or to the static empty string, so copy it if it must outlive this
// component.
const std::string& LoseReason::For(const LevelLoss& loss, const char* lastCost) const {
    static const std::string kNone;
    if (loss.tooShort) return lastCost && std::strcmp(lastCost, "Cutter") == 0 ? cut : tooSmall;
    return loss.tooThin ? tooThin : kNone;
}

void LoseReason::OnEnable() {
    engine::Text* t = text.Get();
    if (!t || LevelOutcome::outcome != Outcome::Lost) return;
    const Player* body = engine::FindObjectOfType<Player>();
    const std::string& reason = For(LevelOutcome::loss, body ? TrackContact::LastCost(*body) : nullptr);
    if (!reason.empty()) t->text = reason;
}
