#pragma once
// The driving surface's texture: asphalt with solid white edge lines and two dashed lane lines,
// u across the road (0 left edge, 1 right edge), v along it. The slab's v runs 0..(N-1)/N over the
// whole segment and materials have no uv scale, so the texture itself repeats the dash pattern
// once per LANE_DASH_PERIOD of road: a texture is made for each whole number of periods (cached),
// taller for longer segments, at most LANE_TEXTURE_MAX_HEIGHT pixels (GLES 3 guarantees 2048).
#include "platform/render/render_types.h"

namespace RoadCreator {

inline constexpr float LANE_DASH_PERIOD = 4.0f;  // world units: 2 of dash, 2 of gap
inline constexpr int LANE_TEXTURE_WIDTH = 128;
inline constexpr int LANE_PIXELS_PER_PERIOD = 16;
inline constexpr int LANE_TEXTURE_MAX_HEIGHT = 2048;

// Shared by every segment of about the same length; repeat on, linear filtering.
engine::TexturePtr LaneTexture(float roadLength);

// True where a line is painted: u across the road, periodFraction along one dash period.
bool LaneLineAt(float u, float periodFraction);

}  // namespace RoadCreator
