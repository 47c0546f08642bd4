/*
 * Measures how far a model extends in one direction by walking its object tree and projecting the
 * corners of each mesh's bounding box onto that direction. The best distance so far is passed
 * through the calls and only ever grows.
 */
#include "runner/body_reach.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace BodyReach {
namespace {

float Reach(const engine::Mesh* mesh, const engine::GameObject& g, const glm::vec3& origin,
            const glm::vec3& direction, float best) {
    if (!mesh) return best;
    const glm::mat4 world = g.transform()->LocalToWorldMatrix();
    const engine::Bounds& b = mesh->bounds;
    // The three low bits of i choose the sign per axis: i = 5 (binary 101) is +x, -y, +z. All
    // eight corners are needed because rotation can put any of them foremost.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            b.center + glm::vec3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                 i & 4 ? b.extents.z : -b.extents.z);
        best = std::max(best, glm::dot(glm::vec3(world * glm::vec4(corner, 1.0f)) - origin, direction));
    }
    return best;
}

float Walk(const engine::GameObject& g, const glm::vec3& origin, const glm::vec3& direction, float best) {
    // An inactive object ends the walk for everything below it as well.
    if (!g.ActiveSelf()) return best;
    if (auto* skinned = g.GetComponent<engine::SkinnedMeshRenderer>())
        best = Reach(skinned->CurrentMesh().get(), g, origin, direction, best);
    else if (auto* filter = g.GetComponent<engine::MeshFilter>())
        best = Reach(filter->sharedMesh.get(), g, origin, direction, best);
    for (size_t i = 0; i < g.ChildCount(); ++i)
        best = Walk(*g.Child(i), origin, direction, best);
    return best;
}

}  // namespace

float Along(const engine::GameObject& model, const glm::vec3& direction) {
    // Starting from 0 means a model lying wholly behind its own position gives 0, not a negative
    // distance.
    return Walk(model, model.transform()->Position(), direction, 0.0f);
}

}  // namespace BodyReach
