/*
 * Builds one endless tween sequence at the start and leaves all the movement to it; there is no
 * per-frame code. The sequence is kept in mySequence so that it can be killed with the component.
 */
#include "runner/patrol.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/tween/tweens.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Patrol, "Patrol");

void Patrol::Visit(engine::FieldVisitor& v) {
    v.Field("start", start);
    v.Field("end", end);
    // Tween seconds: a looping sequence of them runs for the whole level.
    v.Field("time", time, 0.0f, 600.0f);
    v.Field("sleep", sleep, 0.0f, 600.0f);
    v.Field("delay", delay, 0.0f, 600.0f);
    v.Field("ease", ease);
    v.Field("move", move);
}

void Patrol::OnStart() {
    TrackContact::WarnMissing(*this, {{"move", move.Get() != nullptr}});
    engine::Transform* t = move ? move->transform() : transform();
    // Placed at start before the first leg is built. The second leg ends there too, so each
    // restart of the loop joins without a jump.
    t->localPosition = start;
    using engine::Tweens::LocalMove;
    // One cycle lasts 2 * (sleep + time), with the defaults 2 * (0.25 + 1) = 2.5 seconds.
    mySequence = engine::Tweens::NewSequence()
                     .Append(LocalMove(t, end, time).SetEase(ease).SetDelay(sleep))
                     .Append(LocalMove(t, start, time).SetEase(ease).SetDelay(sleep))
                     .SetLoops(-1, engine::LoopType::Restart)
                     .SetEase(ease)
                     .SetTarget(gameObject());
    if (delay > 0.0f) mySequence.SetDelay(delay);
}
