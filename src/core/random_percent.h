#pragma once
// A weighted pick of an index: index i comes with probability weights[i] over the sum of the
// positive weights, drawn from the engine's shared random generator.
#include <span>
#include <vector>

namespace kestrune {

class RandomPercent {
  public:
    // Each index i appears weights[i] times (none for 0 or less): weights 2, 1, 3 -> 0, 0, 1, 2, 2, 2.
    explicit RandomPercent(std::span<const int> weights);
    RandomPercent(std::initializer_list<int> weights) : RandomPercent(std::span<const int>(weights)) {}

    // Without any positive weight: 0 and a warning, so a caller indexing its parallel array with
    // the result stays inside it (a weight list of one entry or more).
    int RandomValue() const;

    const std::vector<int>& Data() const { return data; }

  private:
    std::vector<int> data;
};

}  // namespace kestrune
