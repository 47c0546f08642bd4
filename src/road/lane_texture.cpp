/*
 * Paints the road surface on the CPU, asking LaneLineAt at each pixel's centre whether it is paint
 * or asphalt, and hands the pixels to MakeTexture. Textures are cached by their number of dash
 * periods, so roads whose lengths round to the same number share one.
 */
#include "road/lane_texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace RoadCreator {

namespace {
constexpr uint8_t ASPHALT[4] = {74, 80, 96, 255};
constexpr uint8_t PAINT[4] = {245, 247, 250, 255};
constexpr float EDGE_INNER = 0.045f;  // solid edge lines from EDGE_OUTER to EDGE_INNER of the width
constexpr float EDGE_OUTER = 0.02f;
constexpr float DASH_HALF_WIDTH = 0.014f;
}  // namespace

bool LaneLineAt(float u, float periodFraction) {
    // Folds the right half onto the left, so one test draws both edge lines; at 128 pixels across
    // they cover columns 3 to 5 and the mirrored 122 to 124.
    const float fromEdge = std::min(u, 1.0f - u);
    if (fromEdge >= EDGE_OUTER && fromEdge < EDGE_INNER) return true;
    const bool inDash = periodFraction < 0.5f;
    for (float lane : {1.0f / 3.0f, 2.0f / 3.0f})
        if (inDash && std::fabs(u - lane) < DASH_HALF_WIDTH) return true;
    return false;
}

engine::TexturePtr LaneTexture(float roadLength) {
    const int maxPeriods = LANE_TEXTURE_MAX_HEIGHT / LANE_PIXELS_PER_PERIOD;
    // A road of 30 units gives 7.5, rounded to 8 periods and 128 rows. Above 128 periods the
    // height stops growing, so the dashes stretch instead.
    const int periods =
        std::clamp(static_cast<int>(std::lround(roadLength / LANE_DASH_PERIOD)), 1, maxPeriods);

    static std::mutex mutex;
    static std::map<int, engine::TexturePtr> cache;
    // Held while the texture is built too, so two callers cannot both make one for the same count.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(periods); it != cache.end()) return it->second;

    const int w = LANE_TEXTURE_WIDTH;
    const int h = periods * LANE_PIXELS_PER_PERIOD;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const float along = (static_cast<float>(y % LANE_PIXELS_PER_PERIOD) + 0.5f) / LANE_PIXELS_PER_PERIOD;
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const uint8_t* c = LaneLineAt(u, along) ? PAINT : ASPHALT;
            std::copy(c, c + 4, pixels.begin() + (static_cast<ptrdiff_t>(y) * w + x) * 4);
        }
    }
    engine::TexturePtr tex = engine::MakeTexture(w, h, engine::TextureFormat::RGBA8, pixels.data());
    tex->repeat = true;
    cache[periods] = tex;
    return tex;
}

}  // namespace RoadCreator
