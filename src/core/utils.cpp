/*
 * Holds helpers for layers and random draws, and a link to the Android plug-in made on first need.
 * The link's handles sit in one Bridge that InitPlugin fills, Toast reads and a runtime reset
 * empties. Until InitPlugin has run, PluginReady is false and Activity returns an empty handle.
 */
#include "core/utils.h"

#include <cassert>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/runtime.h"

namespace kestrune {
namespace {
struct Bridge {
    bool pluginReady = false;
    engine::AndroidObject plugin;
    engine::AndroidClass playerClass;
    engine::AndroidObject activity;
};
Bridge& B() {
    static Bridge b;
    return b;
}
// Handles belong to the bridge of their run; a new runtime (a new test) sets up afresh.
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] { B() = Bridge{}; }), true);
}  // namespace

void Utils::SetLayerRecursively(engine::GameObject* obj, int newLayer) {
    if (!obj) return;
    obj->SetLayer(newLayer);
    for (size_t i = 0; i < obj->ChildCount(); ++i)
        if (engine::GameObject* child = obj->Child(i)) SetLayerRecursively(child, newLayer);
}

int Utils::RandomSign() {
    // The integer Range leaves out its upper bound, so the draw is 0 or 1, which maps to -1 or 1.
    return engine::Random::Range(0, 2) * 2 - 1;
}

glm::vec2 Utils::RandomWithinTriangle(std::span<const glm::vec2> triangle) {
    assert(triangle.size() >= 3 && "RandomWithinTriangle needs three points");
    if (triangle.size() < 3) return triangle.empty() ? glm::vec2(0.0f) : triangle[0];
    float r1 = engine::Random::Value();
    float r2 = engine::Random::Value();
    // Area grows with the square of the distance from triangle[0], so the root keeps points from
    // crowding there: r1 = 0.25 gives s = 0.5, with a quarter of the area on the corner's side.
    float s = std::sqrt(r1);
    return (1.0f - s) * triangle[0] + s * (1.0f - r2) * triangle[1] + s * r2 * triangle[2];
}

void Utils::InitPlugin() {
    Bridge& b = B();
    if (b.pluginReady) return;
    engine::AndroidBridge& bridge = engine::AndroidBridge::Get();
    b.playerClass = bridge.FindClass(engine::AndroidBridge::PLAYER_CLASS);
    if (b.playerClass) b.activity = engine::AsObject(bridge.GetStaticField(b.playerClass, "currentActivity"));
    b.plugin = bridge.NewObject(PLUGIN_CLASS);
    if (b.plugin) bridge.Call(b.plugin, "SetActivity", b.activity);
    // Set even when the plug-in or activity was not found, so the lookup is not repeated before a
    // reset.
    b.pluginReady = true;
}

void Utils::Toast(const std::string& message) {
    InitPlugin();
    const engine::AndroidObject activity = B().activity;
    if (!activity) return;
    engine::AndroidBridge& bridge = engine::AndroidBridge::Get();
    engine::AndroidClass toastClass = bridge.FindClass("android.widget.Toast");
    // The lambda holds its own copies of the handles and the message, so it can outlive this call.
    bridge.RunOnUiThread(activity, [&bridge, toastClass, activity, message] {
        auto toast = engine::AsObject(bridge.CallStatic(toastClass, "makeText", activity, message,
                                                        engine::AndroidBridge::LENGTH_SHORT));
        bridge.Call(toast, "show");
    });
}

bool Utils::PluginReady() {
    return B().pluginReady;
}
const engine::AndroidObject& Utils::Activity() {
    return B().activity;
}

}  // namespace kestrune
