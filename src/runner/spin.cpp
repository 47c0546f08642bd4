/*
 * Builds one endless tween on start and keeps it in mySequence, so that OnDestroy can kill it
 * before it turns an object whose spinner is gone.
 */
#include "runner/spin.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/tween/tweens.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Spin, "Spin");

void Spin::Visit(engine::FieldVisitor& v) {
    v.Field("end", end);
    v.Field("time", time, 0.0f, 600.0f);  // tween seconds of one turn, looped
    v.Field("ease", ease);
    v.Field("move", move);
}

void Spin::OnStart() {
    TrackContact::WarnMissing(*this, {{"move", move.Get() != nullptr}});
    engine::Transform* t = move ? move->transform() : transform();
    // FastBeyond360 keeps a 360 degree target as a full turn, where a shortest-way rotation would
    // see no difference. An end that is not a whole turn from the start snaps back at each
    // restart.
    mySequence =
        engine::Tweens::NewSequence()
            .Append(
                engine::Tweens::LocalRotate(t, end, time, engine::RotateMode::FastBeyond360).SetEase(ease))
            .SetLoops(-1, engine::LoopType::Restart)
            .SetEase(ease)
            .SetTarget(gameObject());
}
