/*
 * Holds the global time scale at a chosen value while left_ counts down, then sets it to 1. Warp
 * starts the countdown, OnUpdate runs it down and End finishes it, also on destruction.
 */
#include "runner/time_warp.h"

#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(TimeWarp, "TimeWarp");

void TimeWarp::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("hitStopTime", hitStopTime, 0.0f, 2.0f);
    v.Field("hitStopScale", hitStopScale, 0.0f, 1.0f);
    v.Field("slowMotionTime", slowMotionTime, 0.0f, 5.0f);
    v.Field("slowMotionScale", slowMotionScale, 0.01f, 1.0f);
}

void TimeWarp::OnCreate() {
    instance_ = this;
}

void TimeWarp::OnDestroy() {
    // A level reloaded mid-warp must not leave the next one slow.
    End();
    // Another instance may have registered since; its entry must stay.
    if (instance_.Get() == this) instance_ = nullptr;
}

void TimeWarp::Warp(float scale, float seconds) {
    if (seconds <= 0.0f) return;
    scale_ = scale;
    left_ = seconds;
    engine::Time::SetTimeScale(scale_);
}

void TimeWarp::OnUpdate() {
    if (left_ <= 0.0f) return;
    // Counted in game time, a 0.07 second stop at scale 0.05 would last 1.4 real seconds, and at
    // scale 0 it would not end.
    left_ -= engine::Time::UnscaledDeltaTime();
    if (left_ <= 0.0f) End();
}

void TimeWarp::End() {
    // With no warp under way the time scale is left alone. The scale test lets OnUpdate's call
    // through, since left_ has already run out by then.
    if (left_ <= 0.0f && scale_ == 1.0f) return;
    left_ = 0.0f;
    scale_ = 1.0f;
    engine::Time::SetTimeScale(1.0f);
}
