#include "platform/engine/random.h"

#include <cstdint>
#include <deque>
#include <random>

// Only the engine comes from <random>: std::mt19937's output is fixed by the C++ standard, its
// distributions are not (libstdc++, libc++ and the Android library map the same draws differently),
// so every mapping from draws to values is ours, and `--seed` gives the same game everywhere.

namespace engine {
namespace {
std::mt19937& Gen() {
    static std::mt19937 gen(12345u);
    return gen;
}
std::deque<float>& Queue() {
    static std::deque<float> q;
    return q;
}
}  // namespace

void Random::Seed(uint32_t seed) {
    Gen().seed(seed);
}

float Random::Value() {
    if (!Queue().empty()) {
        float v = Queue().front();
        Queue().pop_front();
        return v;
    }
    // 24 random bits over 2^24 - 1 reaches 1.0 exactly
    uint32_t bits = Gen()() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    // Two statements, so no compiler fuses them into one multiply-add (clang does by default).
    const float offset = (max - min) * Value();
    return min + offset;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Draws at or above the largest multiple of the span are redrawn, so every value is equally
    // likely; the span fits 32 bits because both ends are ints.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % span + 1) % span;  // last accepted draw
    uint32_t draw = static_cast<uint32_t>(Gen()());
    while (draw > limit)
        draw = static_cast<uint32_t>(Gen()());
    return static_cast<int>(static_cast<int64_t>(min) + draw % span);
}

void Random::QueueValues(std::vector<float> values) {
    for (float v : values)
        Queue().push_back(v);
}
void Random::ClearQueue() {
    Queue().clear();
}

}  // namespace engine
