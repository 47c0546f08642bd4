/*
 * Turns a camera's fractional viewport into whole pixels of its target or the screen.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::ivec4 Renderer::CameraViewport(const CameraParams& camera) const {
    int tw = camera.target ? camera.target->Width() : frameWidth_;
    int th = camera.target ? camera.target->Height() : frameHeight_;
    auto px = [](float f, int size) { return static_cast<int>(std::lround(f * static_cast<float>(size))); };
    int x0 = std::clamp(px(camera.viewport.x, tw), 0, tw);
    int y0 = std::clamp(px(camera.viewport.y, th), 0, th);
    // The edges are rounded, not the size, so neighbours meet exactly: halves of a 101-pixel width
    // become 0..51 and 51..101.
    int x1 = std::clamp(px(camera.viewport.x + camera.viewport.z, tw), 0, tw);
    int y1 = std::clamp(px(camera.viewport.y + camera.viewport.w, th), 0, th);
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

}  // namespace engine
