/*
 * Keeps tween records in reusable slots and advances the top-level ones once per frame. A handle
 * carries a slot and a serial, and Find turns that pair back into a record or null. Killed and
 * finished records stay in their slots while callbacks run; the sweep at the end of AfterUpdate
 * frees them, so record pointers hold throughout the play loop. Sequence children are skipped here
 * because their parent drives them.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/tween/tween_record.h"

namespace engine {

namespace {
TweenSystem* g_current = nullptr;
uint64_t g_nextSerial = 1;  // process-wide: handles from an earlier runtime never match
}  // namespace

TweenSystem::TweenSystem() {
    // The static initialiser registers the reset hook once per process, however many systems are
    // constructed.
    static const bool hooked = [] {
        Runtime::OnReset([] { g_current = nullptr; });
        return true;
    }();
    (void)hooked;
    g_current = this;
}

TweenSystem::~TweenSystem() {
    // A newer system may already have replaced this one as current, and its pointer must survive.
    if (g_current == this) g_current = nullptr;
}

TweenSystem* TweenSystem::Current() {
    return g_current;
}

Tween TweenSystem::Add(std::unique_ptr<detail::TweenRecord> record) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    record->slot = slot;
    record->serial = g_nextSerial++;
    record->createdFrame = Time::FrameCount();
    Tween handle(slot, record->serial);
    slots_[slot] = std::move(record);
    running_.push_back(slot);
    return handle;
}

Sequence TweenSystem::AddSequence() {
    auto r = std::make_unique<detail::TweenRecord>();
    r->isSequence = true;
    r->ease = Ease::Linear;
    return Sequence(Add(std::move(r)));
}

detail::TweenRecord* TweenSystem::Find(const Tween& handle) const {
    if (handle.serial_ == 0 || handle.slot_ >= slots_.size()) return nullptr;
    detail::TweenRecord* r = slots_[handle.slot_].get();
    // A reused slot holds a record with a newer serial, so an old handle gets null instead of a
    // stranger's tween.
    return r && r->serial == handle.serial_ ? r : nullptr;
}

void TweenSystem::AfterUpdate() {
    const double scaled = Time::DeltaTime();
    const double unscaled = Time::UnscaledDeltaTime();
    const long frame = Time::FrameCount();
    // Callbacks run by Seek can add tweens, which may reallocate both vectors. The count is
    // therefore fixed up front and entries are looked up by index, not by iterator.
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::TweenRecord* r = slots_[running_[i]].get();
        if (!r || r->parent || r->killed || r->finished) continue;
        if (r->TargetLost()) {
            r->killed = true;  // quietly: no completion
            continue;
        }
        double dt = r->createdFrame == frame ? 0.0 : (r->unscaled ? unscaled : scaled);
        if (!r->delayDone) {
            r->ticked = true;
            r->delayElapsed += dt;
            if (r->delayElapsed + 1e-5 < r->delay) continue;
            // Time past the delay goes to the playhead: with delay 0.5, elapsed 0.48 and a step of
            // 0.04, the tween starts 0.02 in. The clamp covers a delay accepted just short, within
            // the tolerance above.
            dt = std::max(0.0, r->delayElapsed - r->delay);
            r->delayDone = true;
        }
        double total = r->Total();
        double p = r->pos + dt;
        // Snapping to the exact total keeps rounding from leaving a sliver for another frame. An
        // endless tween's total is infinity, so it never snaps.
        if (p >= total - 1e-5) p = total;
        detail::Seek(*r, p);
    }

    // Sweep: ended tweens go (with their children), adopted ones leave the list.
    size_t w = 0;
    for (uint32_t slot : running_) {
        detail::TweenRecord* r = slots_[slot].get();
        // An adopted child may already be gone, freed with its sequence earlier in this same
        // sweep.
        if (!r || r->parent) continue;
        if (!r->Active()) {
            Free(slot);
            continue;
        }
        running_[w++] = slot;
    }
    running_.resize(w);
}

void TweenSystem::Free(uint32_t slot) {
    detail::TweenRecord* r = slots_[slot].get();
    if (!r) return;
    for (auto& it : r->items)
        if (it.child) Free(it.child->slot);
    slots_[slot].reset();
    freeSlots_.push_back(slot);
}

size_t TweenSystem::ActiveCount() const {
    size_t n = 0;
    for (uint32_t slot : running_)
        if (const detail::TweenRecord* r = slots_[slot].get(); r && !r->parent && r->Active()) ++n;
    return n;
}

void TweenSystem::KillAll(bool complete) {
    // A completion may start new tweens; those survive.
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::TweenRecord* r = slots_[running_[i]].get();
        if (r && !r->parent) Tween(r->slot, r->serial).Kill(complete);
    }
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::TweenRecord* r = slots_[running_[i]].get();
        // Skipping inactive records keeps a tween that was killed earlier this frame out of the
        // count.
        if (!r || r->parent || !r->Active() || r->target.GetObject() != target) continue;
        Tween(r->slot, r->serial).Kill(complete);
        ++killed;
    }
    return killed;
}

}  // namespace engine
