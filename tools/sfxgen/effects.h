#pragma once
// The game's ten sound effects, each a recipe that returns finished mono samples at sfx::RATE.
#include <string>
#include <vector>

#include "dsp.h"

namespace sfx {

struct Effect {
    std::string key;  // file name without ".wav", as the game loads it
    Samples (*make)();
};

const std::vector<Effect>& Effects();

}  // namespace sfx
