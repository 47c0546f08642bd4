#pragma once
// Frame times of the run, for the report's percentiles.
#include <algorithm>
#include <vector>

class FrameStats {
  public:
    void Reserve(size_t n) { samples_.reserve(n); }
    void Add(double ms) { samples_.push_back(ms); }
    size_t Count() const { return samples_.size(); }
    // Nearest-rank percentile, p in [0, 100].
    double Percentile(double p) const {
        if (samples_.empty()) return 0.0;
        std::vector<double> s = samples_;
        std::sort(s.begin(), s.end());
        size_t idx = static_cast<size_t>(p / 100.0 * static_cast<double>(s.size() - 1) + 0.5);
        return s[std::min(idx, s.size() - 1)];
    }

  private:
    std::vector<double> samples_;
};
