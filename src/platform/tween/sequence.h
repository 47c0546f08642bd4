#pragma once
// A timeline of tweens, intervals and callbacks, played as one tween. Children are driven by
// their sequence, not on their own: each starts (and reads its start values) when the playhead
// reaches it. Restart loops put every child back to the start values it recorded, latest
// child first, so a chain of moves starts again from the first one's start.
//
//   engine::Sequence s = engine::Tweens::NewSequence();
//   s.Append(Tweens::Move(t, a, 0.5f)).AppendInterval(0.2f).AppendCallback(ring).Join(spin);
//
// Build a sequence before it first plays (the frame after it is made); additions later are
// refused with a warning. A child's own delay shifts it within its place. Callbacks fire when
// the playhead passes them going forwards, once per loop. A sequence's ease (Linear unless set) shapes its
// whole timeline.
#include <functional>

#include "platform/tween/tween.h"

namespace engine {

class Sequence : public Tween {
  public:
    Sequence() = default;  // empty: never active

    // At the current end of the timeline.
    Sequence Append(const Tween& tween) const;
    // At the same start as the tween added last (Append, Join or Insert).
    Sequence Join(const Tween& tween) const;
    // At a fixed time; the timeline grows if the tween ends after it.
    Sequence Insert(float at, const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float at, std::function<void()> fn) const;

    // The handle's setters, returning the sequence for chaining.
    Sequence OnComplete(std::function<void()> fn) const;
    Sequence OnUpdate(std::function<void()> fn) const;
    Sequence SetEase(Ease ease) const;
    Sequence SetDelay(float seconds) const;
    Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Sequence SetUnscaled(bool unscaled = true) const;
    Sequence SetTarget(Object* target) const;

  private:
    friend class TweenSystem;
    explicit Sequence(const Tween& t) : Tween(t) {}
};

}  // namespace engine
