#pragma once
// The background music: a soft, seamless loop of pad chords, bass and a bell arpeggio.
#include "dsp.h"

namespace sfx {

// Half the effects' rate: the loop is mellow and lowpassed, and the file stays small.
inline constexpr int MUSIC_RATE = RATE / 2;

// Mono samples at MUSIC_RATE whose end runs straight into their start.
Samples Music();

}  // namespace sfx
