#pragma once
// Small shared helpers (layers, random signs and points, vector projection) and the Android
// plug-in bridge that shows toasts. Random numbers come from the engine's shared generator.
#include <glm/glm.hpp>

#include <span>
#include <string>

#include "platform/android/android_bridge.h"

namespace engine {
class GameObject;
}

namespace kestrune {

class Utils {
  public:
    static inline const std::string PLUGIN_CLASS = "com.pellmork.utilslibrary.Utils";

    // True on every build. On Android by definition; on desktop as well, because the desktop is
    // where the game is tried out and tested, and the ad facade shows adverts (the desktop test
    // network's) only when this is true.
    static constexpr bool MobilePlatform() { return true; }

    // obj and its whole subtree, each object before its children; nothing for a null obj.
    static void SetLayerRecursively(engine::GameObject* obj, int newLayer);
    // -1 or +1, each with probability one half.
    static int RandomSign();
    // A point spread uniformly over the triangle of the first three points (at least three: a
    // caller error otherwise). Draws two values: r1, then r2.
    static glm::vec2 RandomWithinTriangle(std::span<const glm::vec2> triangle);
    static glm::vec2 Vector3XZ(const glm::vec3& v) { return {v.x, v.z}; }

    // Connects the utility plug-in to the running activity, once per run.
    static void InitPlugin();
    // A short toast, built and shown on the activity's interface thread; nothing without an activity.
    static void Toast(const std::string& message);

    static bool PluginReady();
    static const engine::AndroidObject& Activity();
};

}  // namespace kestrune
