#pragma once
// Loads sprites (PNG, JPEG, BMP, TGA through stb_image) into RGBA8 textures, top row first.
#include "platform/render/render_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Empty pointer and one tagged log line ("Image: <path>: <reason>") when the file is missing or not an image.
TexturePtr LoadTexture(const std::string& path, TextureFilter filter = TextureFilter::Linear);
// One grey channel (colour images are reduced to their luminance), top row first. False and `why`
// filled, no log line, when the file is missing or not an image.
bool LoadGreyImage(const std::string& path, std::vector<uint8_t>& out, int& width, int& height,
                   std::string& why);
// `name` only labels the log line.
TexturePtr LoadTextureFromMemory(const uint8_t* bytes, size_t size, const std::string& name,
                                 TextureFilter filter = TextureFilter::Linear);

}  // namespace engine
