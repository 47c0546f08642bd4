/*
 * Asks Android's vibrator service to run, going from the player class to its current activity and
 * from there to the service.
 */
#include "core/vibration.h"

#include "core/user_settings.h"
#include "platform/android/android_bridge.h"

namespace Vibration {

bool Vibrate(int milliseconds) {
    UserSettings* settings = UserSettings::Instance();
    // Checked before the bridge is touched; a missing settings object counts as switched off.
    if (!settings || !settings->VibrateOn()) return false;
    engine::AndroidBridge& android = engine::AndroidBridge::Get();
    engine::AndroidClass player = android.FindClass(engine::AndroidBridge::PLAYER_CLASS);
    engine::AndroidObject activity = engine::AsObject(android.GetStaticField(player, "currentActivity"));
    // Context.VIBRATOR_SERVICE is the string "vibrator".
    engine::AndroidObject vibrator = engine::AsObject(android.Call(activity, "getSystemService", "vibrator"));
    if (!vibrator) return false;
    android.Call(vibrator, "vibrate", milliseconds);
    return true;
}

}  // namespace Vibration
