/*
 * Spreads the weights once, at construction, into a flat table of indices, so a draw is one lookup
 * at a random position; the table's size is the sum of the positive weights.
 */
#include "core/random_percent.h"

#include "platform/engine/random.h"
#include "platform/log/log.h"

namespace kestrune {

RandomPercent::RandomPercent(std::span<const int> weights) {
    for (size_t i = 0; i < weights.size(); ++i)
        data.insert(data.end(), weights[i] > 0 ? static_cast<size_t>(weights[i]) : 0, static_cast<int>(i));
}

int RandomPercent::RandomValue() const {
    if (data.empty()) {
        engine::Log::Warning("RandomPercent: no positive weight; returning 0");
        return 0;
    }
    return data[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(data.size())))];
}

}  // namespace kestrune
