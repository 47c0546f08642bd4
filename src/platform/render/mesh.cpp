/*
 * Derives a mesh's bounding box and triangle count from its vertex and index lists.
 */
#include "platform/render/mesh.h"

#include <limits>

namespace engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Inverted extremes let the first vertex set both corners; x values -1 and 3 then give centre
    // 1, extent 2.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
    MarkChanged();
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes)
        n += s.size() / 3;
    return n;
}

}  // namespace engine
