#pragma once
// Toasts where the platform has none (desktop): one short message at a time, drawn by the game's
// interface at the bottom of the screen. A new message replaces the one showing.
#include <optional>
#include <string>

namespace engine {

class ToastQueue {
  public:
    static constexpr float SHORT_SECONDS = 2.0f;  // Android's LENGTH_SHORT
    static constexpr float LONG_SECONDS = 3.5f;   // Android's LENGTH_LONG
    static constexpr float FADE_SECONDS = 0.25f;

    struct Toast {
        std::string text;
        float remaining;  // seconds until it is gone
        float alpha;      // 0 to 1: fades in over the first FADE_SECONDS, out over the last
    };

    // Any thread (toasts come from the interface thread on Android).
    static void Show(std::string text, float seconds = SHORT_SECONDS);
    // Main thread, for the drawing code. A toast's time starts at the first call that sees it and
    // runs on real time, so a paused game or a time scale of 0 does not hold it on screen.
    static std::optional<Toast> Current();
    static void Clear();
};

}  // namespace engine
