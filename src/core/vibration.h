#pragma once
// A short buzz of the phone through Android's vibrator service, reached by name; the desktop
// bridge logs it. Nothing happens while the vibration preference is off.
namespace Vibration {

inline constexpr int PENALTY_MS = 60;

// True when the vibrator was asked to run.
bool Vibrate(int milliseconds = PENALTY_MS);

}  // namespace Vibration
