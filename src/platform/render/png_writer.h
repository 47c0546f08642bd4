#pragma once
// Writes RGBA8 pixels (top row first, as ReadPixels returns them) to a PNG file; screen captures.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False and one tagged log line ("PNG: <path>: <reason>") on a bad size or a failed write.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
// One 8-bit grey channel (masks, the font atlas).
bool WritePngGrey(const std::string& path, const uint8_t* grey, int width, int height);

}  // namespace engine
