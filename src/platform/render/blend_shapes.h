#pragma once
// CPU morphing of blend shapes, for skinned meshes whose only deformation is blend-shape weights.
#include "platform/render/mesh.h"

#include <vector>

namespace engine {

// out = base + sum of weights[i] / 100 * blendShapes[i] deltas: weights are PERCENT, 0..100 as scene
// data gives them (values beyond the range extrapolate). Missing weights count as 0; shapes whose
// delta count does not match the base are skipped. Normals morph only where the shape has normal
// deltas, else they stay the base's. Copies uv and triangles, keeps out's capacity, recomputes
// bounds and bumps out.version, so a renderer re-uploads it.
void ApplyBlendShapes(const Mesh& base, const std::vector<float>& weights, Mesh& out);

}  // namespace engine
