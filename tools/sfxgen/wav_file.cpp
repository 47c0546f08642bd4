/*
 * Builds the complete file in memory, a 44-byte header followed by the samples, and writes it in
 * one call. Sizes come from the sample count up front, so no header field needs patching
 * afterwards.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sfx {
namespace {
// WAV is little-endian whatever the host is.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

bool WriteWav(const std::string& path, const Samples& samples, int rate) {
    constexpr std::uint32_t CHANNELS = 1, BITS = 16, BLOCK = CHANNELS * BITS / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * BLOCK);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts everything after this field: the remaining 36 header bytes plus the data.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, CHANNELS, 2);
    Put(out, static_cast<std::uint32_t>(rate), 4);
    Put(out, static_cast<std::uint32_t>(rate) * BLOCK, 4);
    Put(out, BLOCK, 2);
    Put(out, BITS, 2);
    out += "data";
    Put(out, dataBytes, 4);
    for (float v : samples) {
        // Clamping first makes overshoots flatten at full scale rather than wrap to the opposite
        // sign; 0.5 becomes 16384.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace sfx
