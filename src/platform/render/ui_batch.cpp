/*
 * Collects screen-space triangles into one vertex array and one index array, with a list of
 * commands that each cover a run of indices. The Add methods append vertices, then indices shifted
 * by the vertex count they started from, and call Extend last to assign those indices to a
 * command.
 */
#include "platform/render/ui_batch.h"

namespace engine {

void UiBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

void UiBatch::Extend(const UiStyle& style, uint32_t indexCount) {
    // Only the last command is compared: styles A, B, A make three commands, since joining the two
    // A runs would change what draws over what.
    if (!commands_.empty() && commands_.back().style == style) {
        commands_.back().indexCount += indexCount;
        return;
    }
    UiCommand cmd;
    cmd.style = style;
    // The new indices are already stored, so their run starts that many before the end: 18 stored
    // with 6 new starts at 12.
    cmd.firstIndex = static_cast<uint32_t>(indices_.size()) - indexCount;
    cmd.indexCount = indexCount;
    commands_.push_back(std::move(cmd));
}

void UiBatch::AddQuad(const UiQuad& q) {
    if (q.size.x <= 0.0f || q.size.y <= 0.0f || q.color.w <= 0.0f) return;
    auto base = static_cast<uint32_t>(vertices_.size());
    glm::vec2 p0 = q.position, p1 = q.position + q.size;
    vertices_.push_back({{p0.x, p0.y}, {q.uvRect.x, q.uvRect.y}, q.color});
    vertices_.push_back({{p1.x, p0.y}, {q.uvRect.z, q.uvRect.y}, q.color});
    vertices_.push_back({{p1.x, p1.y}, {q.uvRect.z, q.uvRect.w}, q.color});
    vertices_.push_back({{p0.x, p1.y}, {q.uvRect.x, q.uvRect.w}, q.color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices_.push_back(base + i);
    Extend(q.style, 6);
}

void UiBatch::AddTriangles(const UiVertex* vertices, size_t vertexCount, const uint32_t* indices,
                           size_t indexCount, const UiStyle& style) {
    if (vertexCount == 0 || indexCount < 3) return;
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // Drops an incomplete last triangle: 8 indices keep 6.
    size_t whole = indexCount - indexCount % 3;
    for (size_t i = 0; i < whole; ++i) {
        // an out-of-range index is the caller's bug; clamp so the GPU never reads past the batch
        uint32_t idx = indices[i] < vertexCount ? indices[i] : 0u;
        indices_.push_back(base + idx);
    }
    Extend(style, static_cast<uint32_t>(whole));
}

void UiBatch::AddConvex(const UiVertex* vertices, size_t count, const UiStyle& style) {
    if (count < 3) return;
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    // Five corners give (0,1,2), (0,2,3), (0,3,4): count - 2 triangles, 9 indices.
    for (uint32_t i = 1; i + 1 < count; ++i)
        for (uint32_t idx : {0u, i, i + 1})
            indices_.push_back(base + idx);
    Extend(style, static_cast<uint32_t>((count - 2) * 3));
}

}  // namespace engine
