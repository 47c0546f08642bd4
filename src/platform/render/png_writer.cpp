/*
 * Encodes pixels from memory as PNG files through stb_image_write, whose function bodies are
 * compiled here; a second source file defining the same macro could clash at link time. The vector
 * overload checks the buffer's length and passes on to the pointer one, which has to rely on its
 * caller for that.
 */
#include "platform/render/png_writer.h"

#include "platform/log/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (rgba == nullptr || width <= 0 || height <= 0) {
        Log::Errorf("PNG: {}: bad image {}x{}", path, width, height);
        return false;
    }
    // The last argument is the distance between rows in bytes: rows are packed, so 640 pixels take
    // 2560.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) == 0) {
        Log::Errorf("PNG: {}: cannot write the file", path);
        return false;
    }
    return true;
}

bool WritePngGrey(const std::string& path, const uint8_t* grey, int width, int height) {
    if (grey == nullptr || width <= 0 || height <= 0) {
        Log::Errorf("PNG: {}: bad image {}x{}", path, width, height);
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 1, grey, width) == 0) {
        Log::Errorf("PNG: {}: cannot write the file", path);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // The sign tests come first, as a negative size cast to size_t would become huge. A 2x2 image
    // needs 16 bytes; a longer buffer is accepted.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Errorf("PNG: {}: {} bytes do not hold a {}x{} RGBA image", path, rgba.size(), width, height);
        return false;
    }
    return WritePng(path, rgba.data(), width, height);
}

}  // namespace engine
