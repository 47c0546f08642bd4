#pragma once
// Percentiles of a run's per-frame values (frame times, counts) in fixed memory, whatever the run's
// length: a log-linear histogram. Values are counted in whole `unit`s; below 2^SUB_BITS units each
// value has its own bucket (exact), above it each power of two has 2^SUB_BITS buckets, so a
// percentile is within 1/2^(SUB_BITS+1) (0.4 %) of the value it stands for.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

class FrameStats {
  public:
    static constexpr int SUB_BITS = 7;
    static constexpr int MAX_BITS = 40;  // 2^40 units: beyond any frame time or count; larger values clamp

    explicit FrameStats(double unit = 1.0) : unit_(unit), buckets_(BucketOf(kMaxUnits) + 1, 0) {}

    void Add(double value) {
        ++buckets_[BucketOf(ToUnits(value))];
        ++count_;
    }
    size_t Count() const { return count_; }
    // Nearest rank of the sorted values, p in [0, 100].
    double Percentile(double p) const {
        if (count_ == 0) return 0.0;
        const auto rank = static_cast<uint64_t>(p / 100.0 * static_cast<double>(count_ - 1) + 0.5);
        uint64_t seen = 0;
        for (size_t b = 0; b < buckets_.size(); ++b) {
            seen += buckets_[b];
            if (seen > rank) return Middle(b) * unit_;
        }
        return Middle(buckets_.size() - 1) * unit_;
    }

  private:
    static constexpr uint64_t kSub = uint64_t{1} << SUB_BITS;
    static constexpr uint64_t kMaxUnits = (uint64_t{1} << MAX_BITS) - 1;

    uint64_t ToUnits(double value) const {
        const double u = std::nearbyint(value / unit_);
        if (!(u > 0.0)) return 0;  // negatives and NaN count as zero
        return u >= static_cast<double>(kMaxUnits) ? kMaxUnits : static_cast<uint64_t>(u);
    }
    // Exact below kSub; above, the top SUB_BITS bits after the leading one pick the bucket.
    static size_t BucketOf(uint64_t u) {
        if (u < kSub) return static_cast<size_t>(u);
        const int shift = std::bit_width(u) - 1 - SUB_BITS;
        return static_cast<size_t>(kSub * static_cast<uint64_t>(shift + 1) + ((u >> shift) - kSub));
    }
    static double Middle(size_t b) {
        if (b < kSub) return static_cast<double>(b);
        const uint64_t shift = b / kSub - 1, sub = b % kSub + kSub;
        const double low = std::ldexp(static_cast<double>(sub), static_cast<int>(shift));
        return low + (std::ldexp(1.0, static_cast<int>(shift)) - 1.0) * 0.5;
    }

    double unit_;
    std::vector<uint32_t> buckets_;  // a run of 2^32 frames is 2 years at 60 fps
    size_t count_ = 0;
};
