/*
 * Carries out the calls made on a tween handle. Each looks the record up afresh through the
 * current TweenSystem, so a handle whose tween has ended, or one used without a system, reads as
 * inactive with zero times, and its setters do nothing. Delay and loops are locked early because a
 * parent sequence has built their length into its own; the other options can change while the
 * tween is live.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/tween/tween_record.h"
#include "platform/tween/tween_system.h"

namespace engine {

namespace {
// Active() also checks the parents, so a child of an ended sequence counts as ended.
detail::TweenRecord* Live(const Tween& t) {
    TweenSystem* sys = TweenSystem::Current();
    detail::TweenRecord* r = sys ? sys->Find(t) : nullptr;
    return r && r->Active() ? r : nullptr;
}

// Timing is fixed once a tween plays or sits in a sequence (which laid out its timeline).
detail::TweenRecord* Retimable(const Tween& t, const char* what) {
    detail::TweenRecord* r = Live(t);
    if (r && (r->ticked || r->parent)) {
        Log::Warningf("Tween: {} after the tween started or joined a sequence is ignored", what);
        return nullptr;
    }
    return r;
}
}  // namespace

bool Tween::IsActive() const {
    return Live(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const detail::TweenRecord* r = Live(*this);
    // A child's delay is part of its start time on the parent's timeline, so having been started
    // at all means the delay is over.
    return r && (r->parent ? r->started : r->delayDone);
}

float Tween::Elapsed(bool includeLoops) const {
    const detail::TweenRecord* r = Live(*this);
    if (!r) return 0.0f;
    if (includeLoops || r->duration <= 0.0) return static_cast<float>(r->pos);
    double loop = std::floor(r->pos / r->duration);
    // Keeps the end inside the last loop: with duration 2, 3 loops and position 6, floor gives 3,
    // capped to 2, so the result is 2 and not 0.
    if (r->loops > 0) loop = std::min(loop, static_cast<double>(r->loops - 1));
    return static_cast<float>(r->pos - loop * r->duration);
}

float Tween::Duration(bool includeLoops) const {
    const detail::TweenRecord* r = Live(*this);
    if (!r) return 0.0f;
    return static_cast<float>(includeLoops ? r->Total() : r->duration);
}

void Tween::Kill(bool complete) const {
    detail::TweenRecord* r = Live(*this);
    if (!r) return;
    if (r->parent) {
        Log::Warning("Tween: Kill on a tween inside a sequence does nothing; kill the sequence");
        return;
    }
    // busy is above 0 when a callback of this tween calls Kill. Completing here would start a
    // second seek inside the running one, so only the wish is noted, and Seek acts on it as it
    // unwinds.
    if (r->busy > 0)
        r->pendingComplete = complete;  // finished by the step that is running its callbacks
    else if (complete)
        detail::CompleteNow(*r);
    r->killed = true;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    if (auto* r = Live(*this)) r->onComplete = std::move(fn);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (auto* r = Live(*this)) r->onUpdate = std::move(fn);
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (auto* r = Live(*this)) r->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (auto* r = Retimable(*this, "SetDelay")) r->delay = std::max(0.0f, seconds);
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (auto* r = Retimable(*this, "SetLoops")) {
        // Any negative count is stored as -1, and 0 becomes 1.
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

Tween Tween::SetUnscaled(bool unscaled) const {
    if (auto* r = Live(*this)) r->unscaled = unscaled;
    return *this;
}

Tween Tween::SetTarget(Object* target) const {
    if (auto* r = Live(*this)) {
        r->target.SetObject(target);
        r->hasTarget = target != nullptr;
    }
    return *this;
}

WaitUntil WaitForTween(const Tween& tween) {
    // The handle is captured by value, so the caller's copy may go away. An empty or ended tween
    // satisfies the wait at its first check.
    return WaitUntil{[tween] { return !tween.IsActive(); }};
}

}  // namespace engine
