#pragma once
// The frame system that owns and plays every tween. It runs in AfterUpdate (after per-frame
// handlers and routines, see runtime.h), so values set by tweens are in place for late updates
// and rendering. Tweens::System() makes it on first use; a new runtime starts with none.
//
// A tween made during a frame takes its first step in that frame's AfterUpdate with no time
// passed (its start values show at once); one made between frames steps by the next frame's
// delta. Tweens made while the system plays wait for the next frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace engine {

class Object;

namespace detail {
struct TweenRecord;
}

class TweenSystem : public FrameSystem {
  public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The system of the running runtime, or null before the first tween.
    static TweenSystem* Current();

    void AfterUpdate() override;

    // Tweens playing on their own (children of sequences count with their sequence).
    size_t ActiveCount() const;
    void KillAll(bool complete = false);
    // Every tween whose target is the object; returns how many.
    int KillTarget(const Object* target, bool complete = false);

    // --- used by handles and creators ---
    Tween Add(std::unique_ptr<detail::TweenRecord> record);
    Sequence AddSequence();
    detail::TweenRecord* Find(const Tween& handle) const;

  private:
    void Free(uint32_t slot);

    std::vector<std::unique_ptr<detail::TweenRecord>> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> running_;  // top-level tweens, in creation order
};

}  // namespace engine
