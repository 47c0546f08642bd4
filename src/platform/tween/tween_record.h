#pragma once
// Internal to platform/tween: the state of one tween or sequence, and how its playhead moves.
// Handles find records through the TweenSystem; nothing outside this folder includes this.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine::detail {

struct TweenRecord;

// What a single tween animates: reads its start values once, then applies eased progress.
class TweenDriver {
  public:
    virtual ~TweenDriver() = default;
    virtual void Begin() {}
    // linear is the un-eased progress of the current loop (a jump's hops follow it).
    virtual void Apply(float eased, float linear) = 0;
};

struct SequenceItem {
    double at = 0.0;
    TweenRecord* child = nullptr;  // owned by the system, freed with its sequence
    std::function<void()> callback;
    uint32_t firedPass = 0;
};

struct TweenRecord {
    uint64_t serial = 0;
    uint32_t slot = 0;
    bool isSequence = false;
    long createdFrame = 0;

    double duration = 0.0;  // one loop; a sequence's timeline
    double delay = 0.0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Default;
    bool unscaled = false;
    RefBase target;
    bool hasTarget = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    std::unique_ptr<TweenDriver> driver;  // single tweens
    std::vector<SequenceItem> items;      // sequences, sorted by time when play begins
    double lastStart = 0.0;               // where Join places the next child

    TweenRecord* parent = nullptr;  // the sequence that drives it
    double delayElapsed = 0.0;
    double pos = 0.0;  // playhead without the delay, across loops
    int seqLoop = 0;   // sequence: the loop and local time applied last
    double seqLocal = 0.0;
    uint32_t pass = 1;  // sequence: each callback fires once per pass
    bool delayDone = false;
    bool started = false;  // start values read
    bool ticked = false;   // has played: no more building or timing changes
    bool atEnd = false;    // the completion of the current pass was delivered
    bool killed = false;
    bool finished = false;
    bool pendingComplete = false;  // completion asked for while inside its own callbacks
    int busy = 0;

    double Total() const;  // all loops; infinity for endless ones
    // From the moment Destroy() is called on the target, not only once it is freed.
    bool TargetLost() const {
        if (!hasTarget) return false;
        const Object* o = target.GetObject();
        return !o || o->IsDestroyed();
    }
    bool Active() const;  // itself and every enclosing sequence
};

// Moves the playhead to pos, in either direction: applies values, fires callbacks.
void Seek(TweenRecord& r, double pos);
// Jumps to the end (of the current loop if endless) and delivers the completion.
void CompleteNow(TweenRecord& r);

}  // namespace engine::detail
