/*
 * Gives the target its size and a colour texture of the same size.
 */
#include "platform/render/render_target.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height)
    : width_(width), height_(height), color_(std::make_shared<Texture>()) {
    color_->width = width;
    color_->height = height;
}

}  // namespace engine
