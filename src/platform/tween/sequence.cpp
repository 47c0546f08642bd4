/*
 * Builds a sequence's timeline. Each adding call looks up the record, checks that it may still
 * change, and then stores an item with its start time or just moves the end. Two marks steer the
 * placing: duration, the current end, is where Append puts things, and lastStart is where Join
 * does. A refused call still returns the handle, so a chain carries on.
 */
#include "platform/tween/sequence.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/tween/tween_record.h"
#include "platform/tween/tween_system.h"

namespace engine {

namespace {
// Gives the record only while it may still grow. A nested sequence is refused because its parent
// has already counted its length. A handle that has ended, or is no sequence, gives null without a
// warning.
detail::TweenRecord* Building(const Sequence& s) {
    TweenSystem* sys = TweenSystem::Current();
    detail::TweenRecord* r = sys ? sys->Find(s) : nullptr;
    if (!r || !r->Active() || !r->isSequence) return nullptr;
    if (r->ticked || r->parent) {
        Log::Warning("Tween: a sequence that has started playing or sits in another takes no additions");
        return nullptr;
    }
    return r;
}

detail::TweenRecord* Adoptable(detail::TweenRecord& seq, const Tween& t) {
    // Current() is not checked here: the caller got seq through Building, which needs a live
    // system.
    detail::TweenRecord* c = TweenSystem::Current()->Find(t);
    const char* problem = nullptr;
    if (!c || !c->Active())
        problem = "has ended";
    else if (c->parent)
        problem = "is already in a sequence";
    else if (c->ticked)
        problem = "is already playing on its own";
    // A record that became its own parent would make the walk up the parents in Active() endless.
    for (const detail::TweenRecord* p = &seq; p && !problem; p = p->parent)
        if (p == c) problem = "is the sequence itself";
    if (problem) {
        Log::Warningf("Tween: sequence: the tween to add {}", problem);
        return nullptr;
    }
    // An endless child has an infinite Total(), which would push the sequence's duration, and the
    // place of every later Append, to infinity.
    if (c->loops < 0) {
        Log::Warning("Tween: sequence: endless loops inside a sequence play once");
        c->loops = 1;
    }
    return c;
}

void Place(detail::TweenRecord& seq, double at, const Tween& t) {
    detail::TweenRecord* c = Adoptable(seq, t);
    if (!c) return;
    at = std::max(0.0, at);
    c->parent = &seq;
    seq.items.push_back({at, c, {}, 0});
    // The child's own delay is left out of lastStart but counts towards the end: placed at 2 with
    // delay 0.5 and length 1, it moves the end to at least 3.5, while a Join after it still starts
    // at 2.
    seq.lastStart = at;
    seq.duration = std::max(seq.duration, at + c->delay + c->Total());
}

void PlaceCallback(detail::TweenRecord& seq, double at, std::function<void()> fn) {
    if (!fn) return;
    at = std::max(0.0, at);
    seq.items.push_back({at, nullptr, std::move(fn), 0});
    // lastStart stays as it was, so a Join after a callback lines up with the last tween.
    seq.duration = std::max(seq.duration, at);
}
}  // namespace

Sequence Sequence::Append(const Tween& tween) const {
    if (auto* r = Building(*this)) Place(*r, r->duration, tween);
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    if (auto* r = Building(*this)) Place(*r, r->lastStart, tween);
    return *this;
}

Sequence Sequence::Insert(float at, const Tween& tween) const {
    if (auto* r = Building(*this)) Place(*r, at, tween);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (auto* r = Building(*this)) r->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    if (auto* r = Building(*this)) PlaceCallback(*r, r->duration, std::move(fn));
    return *this;
}

Sequence Sequence::InsertCallback(float at, std::function<void()> fn) const {
    if (auto* r = Building(*this)) PlaceCallback(*r, at, std::move(fn));
    return *this;
}

Sequence Sequence::OnComplete(std::function<void()> fn) const {
    // The base setter returns a plain Tween; wrapping it keeps the same slot and serial, so more
    // items can be chained on.
    return Sequence(Tween::OnComplete(std::move(fn)));
}
Sequence Sequence::OnUpdate(std::function<void()> fn) const {
    return Sequence(Tween::OnUpdate(std::move(fn)));
}
Sequence Sequence::SetEase(Ease ease) const {
    return Sequence(Tween::SetEase(ease));
}
Sequence Sequence::SetDelay(float seconds) const {
    return Sequence(Tween::SetDelay(seconds));
}
Sequence Sequence::SetLoops(int loops, LoopType type) const {
    return Sequence(Tween::SetLoops(loops, type));
}
Sequence Sequence::SetUnscaled(bool unscaled) const {
    return Sequence(Tween::SetUnscaled(unscaled));
}
Sequence Sequence::SetTarget(Object* target) const {
    return Sequence(Tween::SetTarget(target));
}

}  // namespace engine
