// Every test program runs without a display or a sound card unless a test asks for one.
#include <cstdlib>

namespace {
const bool kEnv [[maybe_unused]] = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
