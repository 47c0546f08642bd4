/*
 * Decodes images with stb_image, either into RGBA8 textures or into a plain array of grey bytes.
 * The two texture loaders differ in where the encoded bytes come from and then share one ending,
 * which logs a failed decode or builds the texture and frees the decoder's buffer. The grey loader
 * has no part in that: it copies the pixels out, frees them itself and hands the reason for a
 * failure back to its caller.
 */
#include "platform/render/image_loader.h"

#include "platform/log/log.h"

#include <climits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

TexturePtr Finish(uint8_t* pixels, int w, int h, const std::string& name, TextureFilter filter) {
    if (!pixels) {
        Log::Errorf("Image: {}: {}", name, stbi_failure_reason());
        return {};
    }
    TexturePtr tex = MakeTexture(w, h, TextureFormat::RGBA8, pixels, filter);
    stbi_image_free(pixels);
    return tex;
}

}  // namespace

TexturePtr LoadTexture(const std::string& path, TextureFilter filter) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image expand whatever the file holds to four bytes per pixel, as RGBA8
    // needs.
    uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    return Finish(pixels, w, h, path, filter);
}

bool LoadGreyImage(const std::string& path, std::vector<uint8_t>& out, int& width, int& height,
                   std::string& why) {
    int channels = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &width, &height, &channels, 1);
    if (!pixels) {
        why = path + ": " + stbi_failure_reason();
        return false;
    }
    // Widened before multiplying, so the byte count is not computed in int.
    out.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    stbi_image_free(pixels);
    return true;
}

TexturePtr LoadTextureFromMemory(const uint8_t* bytes, size_t size, const std::string& name,
                                 TextureFilter filter) {
    // stb_image takes the length as an int, so a size above INT_MAX would not survive the cast
    // below.
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        Log::Errorf("Image: {}: no data", name);
        return {};
    }
    int w = 0, h = 0, channels = 0;
    uint8_t* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    return Finish(pixels, w, h, name, filter);
}

}  // namespace engine
