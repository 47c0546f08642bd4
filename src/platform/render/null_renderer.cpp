/*
 * Counts a frame's work without touching a graphics API. BeginFrame zeroes the counters, DrawScene
 * has list_ sort and cull the items and then walks its two lists, and DrawUi adds the interface's
 * commands. Counters add up over the DrawScene calls of one frame, while order_ keeps just the
 * latest call's sequence.
 */
#include "platform/render/null_renderer.h"

namespace engine {

void NullRenderer::BeginFrame(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
    stats_ = {};
}

void NullRenderer::DrawScene(const CameraParams& camera, const std::vector<DrawItem>& items,
                             const DirectionalLight&, const FogSettings&) {
    glm::ivec4 vp = CameraViewport(camera);
    list_.Build(camera, static_cast<float>(vp.z) / static_cast<float>(vp.w), items);
    order_.clear();
    stats_.culled += list_.Culled();
    for (const auto* refs : {&list_.Opaque(), &list_.Blended()}) {
        // prev restarts with each list, so the first blended item opens a new draw call even if it
        // matches the last opaque one. Items A A B, where the two As can be instanced, cost two
        // calls.
        const DrawItem* prev = nullptr;
        for (const DrawRef& r : *refs) {
            const DrawItem& item = items[r.item];
            order_.push_back(r.item);
            if (!prev || !DrawList::Instanceable(*prev, item)) ++stats_.drawCalls;
            prev = &item;
            stats_.triangles +=
                static_cast<int>(item.mesh->submeshes[static_cast<size_t>(item.submesh)].size() / 3);
        }
    }
}

void NullRenderer::DrawUi(const UiBatch& batch) {
    for (const UiCommand& cmd : batch.Commands()) {
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(cmd.indexCount / 3);
    }
}

bool NullRenderer::ReadPixels(std::vector<uint8_t>&, int& width, int& height) {
    width = height = 0;
    return false;
}

bool NullRenderer::ReadPixels(const RenderTarget&, std::vector<uint8_t>&, int& width, int& height) {
    width = height = 0;
    return false;
}

RenderTargetPtr NullRenderer::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    return std::make_shared<RenderTarget>(width, height);
}

}  // namespace engine
