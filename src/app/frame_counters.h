#pragma once
// Per-frame counts for the report: heap allocations, draw calls and triangles. The report gives
// their medians over the steady state, the frames after the first second of game time (the whole
// run but its first frame when it is shorter).
#include <cstdint>

#include "app/frame_stats.h"

class FrameCounters {
  public:
    void Add(double gameSeconds, uint64_t allocations, int drawCalls, int triangles) {
        if (gameSeconds <= 1.0) {
            if (frames_++ == 0) return;
            early_.allocations.Add(static_cast<double>(allocations));
            early_.drawCalls.Add(drawCalls);
            early_.triangles.Add(triangles);
            return;
        }
        ++frames_;
        allocations_.Add(static_cast<double>(allocations));
        drawCalls_.Add(drawCalls);
        triangles_.Add(triangles);
    }
    long MedianAllocations() const { return Median(allocations_, early_.allocations); }
    // The most in any one frame of the steady state (0 when the run never got there).
    long MaxAllocations() const { return static_cast<long>(allocations_.Percentile(100)); }
    long MedianDrawCalls() const { return Median(drawCalls_, early_.drawCalls); }
    long MedianTriangles() const { return Median(triangles_, early_.triangles); }

  private:
    static long Median(const FrameStats& steady, const FrameStats& early) {
        const FrameStats& s = steady.Count() ? steady : early;
        return static_cast<long>(s.Percentile(50));
    }
    struct Early {
        FrameStats allocations, drawCalls, triangles;
    };
    long frames_ = 0;
    FrameStats allocations_, drawCalls_, triangles_;
    Early early_;
};
