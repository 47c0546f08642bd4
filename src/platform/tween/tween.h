#pragma once
// A handle to a tween: a small value that stays safe to keep and call after its tween has
// ended (IsActive() turns false, every other call does nothing). Setters return the handle, so
// options chain on creation:
//
//   engine::Tween t = engine::Tweens::Float(1, 0, 0.2f, setAlpha).SetEase(engine::Ease::Linear);
//
// Set timing options (delay, loops) before the tween starts; once a tween is in a sequence the
// sequence drives it, and Kill on it does nothing.
#include <cstdint>
#include <functional>

#include "platform/engine/coroutine.h"
#include "platform/tween/ease.h"

namespace engine {

class Object;
class TweenSystem;
class Sequence;

enum class LoopType {
    Restart,  // each loop starts again from the start values
    Yoyo,     // every other loop plays backwards
};

class Tween {
  public:
    Tween() = default;  // empty: never active

    // Running, or waiting out its delay. False once it completed, was killed or lost its target.
    bool IsActive() const;
    // Active and past its delay.
    bool IsPlaying() const;
    // Seconds played, without the delay; all loops so far, or only the current one.
    float Elapsed(bool includeLoops = true) const;
    // One loop without the delay, or all loops (infinity for endless ones).
    float Duration(bool includeLoops = true) const;

    // Stops where it stands; with complete, jumps to the end and runs the completion first.
    void Kill(bool complete = false) const;

    Tween OnComplete(std::function<void()> fn) const;  // once, after the last OnUpdate
    Tween OnUpdate(std::function<void()> fn) const;    // after each frame's step, values applied
    Tween SetEase(Ease ease) const;
    Tween SetDelay(float seconds) const;
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;  // -1: endless
    Tween SetUnscaled(bool unscaled = true) const;                       // real time, ignoring the time scale
    // Stops quietly (no completion) once the object is destroyed; object tweens set it.
    Tween SetTarget(Object* target) const;

    bool operator==(const Tween& o) const { return slot_ == o.slot_ && serial_ == o.serial_; }

  protected:
    friend class TweenSystem;
    friend class Sequence;
    Tween(uint32_t slot, uint64_t serial) : slot_(slot), serial_(serial) {}

    uint32_t slot_ = 0;
    uint64_t serial_ = 0;  // never reused, so a stale handle never finds a newer tween
};

// For co_await in a routine: resumes once the tween has completed or was killed.
WaitUntil WaitForTween(const Tween& tween);

}  // namespace engine
