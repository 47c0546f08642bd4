#include "platform/engine/random.h"

#include <deque>
#include <random>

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
    return min + (max - min) * Value();
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(Gen());
}

void Random::QueueValues(std::vector<float> values) {
    for (float v : values)
        Queue().push_back(v);
}
void Random::ClearQueue() {
    Queue().clear();
}

}  // namespace engine
