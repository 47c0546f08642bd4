/*
 * Moves a tween record to a position and carries out what follows: values, callbacks, completion.
 * Seek is the way in; it hands the record to SeekSingle or SeekSequence, and the latter seeks its
 * children through RunItems, so nested sequences recurse. Positions are seconds counted on through
 * all loops, without the delay, and Locate splits them into loop and progress. The counter
 * g_silent is shared by all records, so seeks must not run on several threads at once.
 */
#include "platform/tween/tween_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

// [SECTION] helpers
namespace {
// Slack in seconds, so that an item's start or end missed by rounding still counts as reached.
constexpr double kEps = 1e-5;
int g_silent = 0;  // > 0 while a sequence rebuilds its state: no callbacks

struct Place {
    int loop;
    float progress;  // within the loop, mirrored on the backward loops of a yoyo
};

Place Locate(const TweenRecord& r, double p) {
    if (r.duration <= 0.0) return {0, 1.0f};
    double total = r.Total();
    int loop;
    double frac;
    if (p >= total) {
        loop = r.loops - 1;
        frac = 1.0;  // never a rounded 0.99999, so the end lands on the target
    } else {
        // Yoyo with duration 2 and 3 loops at p = 2.5: loop 1, frac 0.25, mirrored below to 0.75.
        loop = static_cast<int>(std::floor(p / r.duration));
        if (r.loops > 0) loop = std::min(loop, r.loops - 1);
        frac = std::clamp((p - loop * r.duration) / r.duration, 0.0, 1.0);
    }
    if (r.loopType == LoopType::Yoyo && loop % 2 == 1) frac = 1.0 - frac;
    return {loop, static_cast<float>(frac)};
}

// Moves the callback onto the stack while it runs, so it may replace itself.
void Call(std::function<void()>& slot) {
    if (!slot) return;
    auto fn = std::move(slot);
    fn();
    // The slot is refilled only if the callback left it empty, so a replacement set during the
    // call stays.
    if (!slot) slot = std::move(fn);
}

void Arrive(TweenRecord& r, double p) {
    if (p < r.Total()) {
        r.atEnd = false;
        return;
    }
    if (r.atEnd) return;
    r.atEnd = true;
    // A child is not marked finished, because the next loop of its sequence may play it again.
    if (!r.parent) r.finished = true;
    if ((!r.killed || r.pendingComplete) && g_silent == 0) Call(r.onComplete);
}

void Rewind(TweenRecord& r);

void RewindChildren(TweenRecord& r) {
    // Latest first, so the earliest child's start values win where children share a property.
    for (size_t i = r.items.size(); i-- > 0;)
        if (TweenRecord* c = r.items[i].child) Rewind(*c);
}

void Rewind(TweenRecord& r) {
    r.atEnd = false;
    // A child that never started has no recorded start values to go back to. started stays set, so
    // Begin does not run again and the first recorded values hold.
    if (!r.started || r.TargetLost()) return;
    r.pos = 0.0;
    if (r.isSequence) {
        RewindChildren(r);
        r.seqLoop = 0;
        r.seqLocal = 0.0;
        ++r.pass;
    } else if (r.driver) {
        r.driver->Apply(0.0f, 0.0f);
    }
}

// Killed, or its target destroyed by a callback of this very step: no further callback.
bool Stopped(const TweenRecord& r) {
    return (r.killed && !r.pendingComplete) || r.TargetLost();
}

// [SECTION] sequences
void RunItems(TweenRecord& r, double from, double to) {
    if (to >= from) {
        for (size_t i = 0; i < r.items.size() && !Stopped(r); ++i) {
            SequenceItem& it = r.items[i];
            if (it.callback) {
                // Judged by the time reached and the pass mark, not by crossing from: a callback
                // at 0 fires on the first step, and once per pass.
                if (it.firedPass != r.pass && it.at <= to + kEps) {
                    it.firedPass = r.pass;
                    if (g_silent == 0) it.callback();
                }
                continue;
            }
            TweenRecord& c = *it.child;
            if (c.killed || c.TargetLost()) continue;
            double start = it.at + c.delay;
            if (to + kEps < start) continue;
            double total = c.Total();
            double cp = std::clamp(to - start, 0.0, total);
            // Without this snap a child could stop a hair short of its total, and Arrive would not
            // complete it.
            if (total - cp < kEps) cp = total;
            // Skips a child that would not move, so its onUpdate is not repeated. One at its total
            // but not atEnd still runs, such as a zero-length child after a rewind.
            if (c.started && cp == c.pos && (c.atEnd || cp < total)) continue;
            Seek(c, cp);
        }
        return;
    }
    // Latest first, so the earliest child has the last word on a shared property. Callbacks do not
    // fire on the way back.
    for (size_t i = r.items.size(); i-- > 0 && !Stopped(r);) {
        TweenRecord* c = r.items[i].child;
        if (!c || !c->started || c->killed || c->TargetLost()) continue;
        double cp = std::clamp(to - (r.items[i].at + c->delay), 0.0, c->Total());
        if (cp != c->pos) Seek(*c, cp);
    }
}

double LocalTime(const TweenRecord& r, float progress) {
    // Back and elastic curves leave 0..1, but the playhead must stay on the timeline.
    return std::clamp(ApplyEase(r.ease, progress), 0.0f, 1.0f) * r.duration;
}

void SeekSequence(TweenRecord& r, double p) {
    if (!r.started) {
        r.started = true;
        // Insert can add items in any order, and RunItems needs them by start time. The stable
        // sort keeps items with equal times in the order they were added.
        std::stable_sort(r.items.begin(), r.items.end(),
                         [](const SequenceItem& a, const SequenceItem& b) { return a.at < b.at; });
    }
    Place to = Locate(r, p);
    double local = LocalTime(r, to.progress);
    if (p < r.pos) {
        // Backwards (inside a yoyo): children are a function of local time, so rebuild.
        RewindChildren(r);
        ++g_silent;
        RunItems(r, 0.0, local);
        --g_silent;
        r.seqLoop = to.loop;
        r.seqLocal = local;
    } else {
        // Plays out every loop passed, so a long step skips no callback. Linear Restart with
        // duration 1, from 0.8 to 2.3: runs 0.8 to 1, rewinds, 0 to 1, rewinds, 0 to 0.3.
        int first = r.seqLoop;
        for (int loop = first; loop <= to.loop; ++loop) {
            if (loop > first) {
                // A new pass number lets each callback fire again in this loop.
                ++r.pass;
                if (r.loopType == LoopType::Restart) {
                    RewindChildren(r);
                    r.seqLocal = 0.0;
                }
            }
            bool mirrored = r.loopType == LoopType::Yoyo && loop % 2 == 1;
            double end = loop == to.loop ? local : (mirrored ? 0.0 : r.duration);
            RunItems(r, r.seqLocal, end);
            r.seqLocal = end;
            r.seqLoop = loop;
            if (Stopped(r)) return;
        }
    }
    r.pos = p;
    Call(r.onUpdate);
    if (!Stopped(r)) Arrive(r, p);
}

// [SECTION] single tweens
void SeekSingle(TweenRecord& r, double p) {
    if (!r.started) {
        r.started = true;
        if (r.driver) r.driver->Begin();
    }
    r.pos = p;
    Place at = Locate(r, p);
    if (r.driver) r.driver->Apply(ApplyEase(r.ease, at.progress), at.progress);
    if (Stopped(r)) return;
    Call(r.onUpdate);
    if (!Stopped(r)) Arrive(r, p);
}
}  // namespace

// [SECTION] record
double TweenRecord::Total() const {
    // Checked before the loops, so an endless tween of zero length totals 0 and not infinity.
    if (duration <= 0.0) return 0.0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * std::max(loops, 1);
}

bool TweenRecord::Active() const {
    for (const TweenRecord* r = this; r; r = r->parent)
        if (r->killed || r->finished || r->TargetLost()) return false;
    return true;
}

void Seek(TweenRecord& r, double pos) {
    if (r.TargetLost()) return;
    r.ticked = true;
    ++r.busy;
    if (r.isSequence)
        SeekSequence(r, pos);
    else
        SeekSingle(r, pos);
    --r.busy;
    // Carries out a Kill(true) made from a callback, once the outermost seek is over. The atEnd
    // test prevents a second completion.
    if (r.busy == 0 && r.pendingComplete && !r.atEnd && !r.parent) CompleteNow(r);
}

void CompleteNow(TweenRecord& r) {
    if (r.atEnd || r.TargetLost()) return;
    r.delayDone = true;
    // Makes the current loop the last, since an infinite total cannot be sought: duration 2 at
    // position 5 becomes 3 loops, ending at 6.
    if (r.loops < 0) r.loops = r.duration > 0.0 ? static_cast<int>(std::floor(r.pos / r.duration)) + 1 : 1;
    // Lets the final callbacks run even if killed is already set, as after a Kill from a callback.
    r.pendingComplete = true;
    Seek(r, r.Total());
    r.pendingComplete = false;
}

}  // namespace engine::detail
