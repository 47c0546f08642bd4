/*
 * Builds a shared texture with pixel storage of its own from a raw byte block.
 */
#include "platform/render/render_types.h"

#include <cstring>

namespace engine {

TexturePtr MakeTexture(int width, int height, TextureFormat format, const uint8_t* bytes,
                       TextureFilter filter) {
    if (width <= 0 || height <= 0 || bytes == nullptr) return {};
    auto tex = std::make_shared<Texture>();
    tex->width = width;
    tex->height = height;
    tex->format = format;
    tex->filter = filter;
    // BytesPerPixel reads the format set above: a 4 x 2 image takes 32 bytes as RGBA8, 8 as R8.
    tex->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) *
                       static_cast<size_t>(tex->BytesPerPixel()));
    std::memcpy(tex->pixels.data(), bytes, tex->pixels.size());
    return tex;
}

}  // namespace engine
