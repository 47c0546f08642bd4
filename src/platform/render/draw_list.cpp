/*
 * Turns a camera and a flat list of items into two sorted lists of indices, one opaque and one
 * blended. Build derives the matrices and frustum planes first, rejects items by validity, layer
 * and bounding sphere, then sorts what is left. The results refer to items by index, so they are
 * meaningful only with the same vector that was passed to Build.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {
namespace {

using Planes = std::array<glm::vec4, 6>;

// Gribb-Hartmann planes of GL's clip volume (-w <= x, y, z <= w); inside is dot >= 0.
Planes FrustumPlanes(const glm::mat4& m) {
    // glm indexes by column first, so m[0][0], m[1][0], m[2][0], m[3][0] is the top row. The test
    // x >= -w then becomes dot(r3 + r0, point) >= 0.
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Planes p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // With unit normals the dot product is a distance in world units, which SphereOutside can
    // compare with a radius.
    for (auto& pl : p)
        pl /= glm::length(glm::vec3(pl));
    return p;
}

// Being wholly behind one plane is enough. A sphere near a frustum corner can be outside yet pass,
// which costs a draw but never hides a visible item.
bool SphereOutside(const Planes& planes, const glm::vec3& c, float r) {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
    return false;
}

}  // namespace

bool DrawList::IsDrawable(const DrawItem& item) {
    if (!item.mesh || item.mesh->vertices.empty()) return false;
    if (item.submesh < 0 || item.submesh >= item.mesh->SubMeshCount()) return false;
    return item.mesh->submeshes[static_cast<size_t>(item.submesh)].size() >= 3;
}

bool DrawList::Instanceable(const DrawItem& a, const DrawItem& b) {
    const Material& ma = a.material;
    const Material& mb = b.material;
    return a.mesh == b.mesh && a.submesh == b.submesh && !ma.IsBlended() && !mb.IsBlended() &&
           ma.texture == mb.texture && ma.lit == mb.lit && ma.doubleSided == mb.doubleSided &&
           ma.outlineColor == mb.outlineColor && ma.outlineWidth == mb.outlineWidth;
}

void DrawList::Build(const CameraParams& camera, float aspect, const std::vector<DrawItem>& items) {
    opaque_.clear();
    blended_.clear();
    culled_ = 0;
    view_ = camera.View();
    // A zero or negative aspect, as from an empty viewport, is replaced by 1.
    proj_ = camera.Projection(aspect > 0.0f ? aspect : 1.0f);
    viewProj_ = proj_ * view_;
    Planes planes = FrustumPlanes(viewProj_);

    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // Undrawable items are dropped without counting as culled.
        if (!IsDrawable(item)) continue;
        // A layer outside 0..31 gets no bit, so the item is culled under every mask; shifting by
        // such a number would be undefined.
        uint32_t layerBit = item.layer >= 0 && item.layer < 32 ? (1u << item.layer) : 0u;
        if ((camera.cullingMask & layerBit) == 0) {
            ++culled_;
            continue;
        }
        const Bounds& b = item.mesh->bounds;
        glm::vec3 center = glm::vec3(item.model * glm::vec4(b.center, 1.0f));
        // All-zero bounds count as unknown: the item skips the frustum test and is kept.
        bool knownBounds = b.extents != glm::vec3(0.0f) || b.center != glm::vec3(0.0f);
        if (knownBounds) {
            // The longest column is the largest axis scale, so the sphere still encloses the mesh
            // under uneven scaling. Extents (1, 2, 2) have length 3; with scale (1, 1, 2) the
            // radius is 6.
            float scale =
                std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                          glm::length(glm::vec3(item.model[2]))});
            if (SphereOutside(planes, center, glm::length(b.extents) * scale)) {
                ++culled_;
                continue;
            }
        }
        float depth = (view_ * glm::vec4(center, 1.0f)).z;
        (item.material.IsBlended() ? blended_ : opaque_).push_back({static_cast<uint32_t>(i), depth});
    }

    // Full keys (index last) keep the order deterministic without stable_sort's buffer.
    // Opaque: grouped by GL state (culling, texture), then by mesh and what else Instanceable
    // compares, so that every copy of a mesh in view is one instanced draw; front to back inside a
    // group for early depth rejection.
    std::sort(opaque_.begin(), opaque_.end(), [&](const DrawRef& a, const DrawRef& b) {
        const DrawItem& ia = items[a.item];
        const DrawItem& ib = items[b.item];
        if (ia.sortKey != ib.sortKey) return ia.sortKey < ib.sortKey;
        const Material& ma = ia.material;
        const Material& mb = ib.material;
        // The two differ here, so this puts single-sided items first.
        if (ma.doubleSided != mb.doubleSided) return mb.doubleSided;
        const Texture* ta = ma.texture.get();
        const Texture* tb = mb.texture.get();
        // std::less gives a total order even for unrelated pointers, where plain < does not. The
        // order of groups may change from run to run, but equal textures stay together.
        if (ta != tb) return std::less<const Texture*>()(ta, tb);
        const Mesh* ea = ia.mesh.get();
        const Mesh* eb = ib.mesh.get();
        if (ea != eb) return std::less<const Mesh*>()(ea, eb);
        if (ia.submesh != ib.submesh) return ia.submesh < ib.submesh;
        if (ma.lit != mb.lit) return mb.lit;
        if (ma.outlineWidth != mb.outlineWidth) return ma.outlineWidth < mb.outlineWidth;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.item < b.item;
    });
    // sortKey outranks depth, so a nearer item with a lower key still draws before a farther one
    // with a higher key.
    std::sort(blended_.begin(), blended_.end(), [&](const DrawRef& a, const DrawRef& b) {
        int ka = items[a.item].sortKey, kb = items[b.item].sortKey;
        if (ka != kb) return ka < kb;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.item < b.item;
    });
}

}  // namespace engine
