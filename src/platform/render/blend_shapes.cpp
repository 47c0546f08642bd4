/*
 * Applies weighted shape deltas on the CPU: the base is copied into the output, each active shape
 * is added on top, then normals and bounds are brought up to date.
 */
#include "platform/render/blend_shapes.h"

namespace engine {

// out must not be base itself: clearing its blendShapes would drop the shapes before the loop
// reads them.
void ApplyBlendShapes(const Mesh& base, const std::vector<float>& weights, Mesh& out) {
    const size_t n = base.vertices.size();
    out.name = base.name;
    out.vertices.assign(base.vertices.begin(), base.vertices.end());
    out.normals.assign(base.normals.begin(), base.normals.end());
    out.uv.assign(base.uv.begin(), base.uv.end());
    out.submeshes.resize(base.submeshes.size());
    for (size_t s = 0; s < base.submeshes.size(); ++s)
        out.submeshes[s].assign(base.submeshes[s].begin(), base.submeshes[s].end());
    out.blendShapes.clear();  // the result is a plain mesh; its shapes are already applied

    bool normalsMoved = false;
    for (size_t i = 0; i < base.blendShapes.size() && i < weights.size(); ++i) {
        const BlendShape& shape = base.blendShapes[i];
        // A weight of 50 gives w = 0.5, so a delta of 2 moves the vertex by 1.
        float w = weights[i] / 100.0f;
        if (w == 0.0f || shape.deltaVertices.size() != n) continue;
        for (size_t v = 0; v < n; ++v)
            out.vertices[v] += shape.deltaVertices[v] * w;
        if (shape.deltaNormals.size() == n && out.normals.size() == n) {
            for (size_t v = 0; v < n; ++v)
                out.normals[v] += shape.deltaNormals[v] * w;
            normalsMoved = true;
        }
    }
    // Added deltas change the normals' length. One that cancelled to almost zero stays as it is,
    // since normalizing it would divide by nearly zero.
    if (normalsMoved)
        for (auto& nm : out.normals)
            nm = glm::length(nm) > 1e-6f ? glm::normalize(nm) : nm;
    out.RecalculateBounds();  // also bumps the version
}

}  // namespace engine
