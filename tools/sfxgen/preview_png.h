#pragma once
// A picture of a clip for checking it by eye: waveform on top, log-frequency spectrogram below.
#include <string>

#include "dsp.h"

namespace sfx {

bool WritePreviewPng(const std::string& path, const Samples& samples);

}  // namespace sfx
