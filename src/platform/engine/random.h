#pragma once
// The shared, seedable random generator every game rule draws from.
#include <cstdint>
#include <vector>

namespace engine {

class Random {
  public:
    static void Seed(uint32_t seed);
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform in [min, max] (floats), [min, max) (ints; min when max <= min).
    static float Range(float min, float max);
    static int Range(int min, int maxExclusive);
    // Tests: the next Value()/Range(float) draws return these, in order.
    static void QueueValues(std::vector<float> values);
    static void ClearQueue();
};

}  // namespace engine
