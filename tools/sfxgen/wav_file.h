#pragma once
// 16-bit mono PCM WAV output.
#include <string>

#include "dsp.h"

namespace sfx {

// Samples in [-1, 1] at `rate`; false (with errno set by the stream) when the file cannot be written.
bool WriteWav(const std::string& path, const Samples& samples, int rate = RATE);

}  // namespace sfx
