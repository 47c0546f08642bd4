/*
 * Copies stored presets for fog, camera and light onto the renderer and onto live scene objects.
 * Fog and camera are applied at start, while the light preset waits for a call that hands over a
 * light. With their override on, the camera and light presets are looked up below this object
 * again at each application, replacing the stored references.
 */
#include "road/environment_settings.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_settings.h"

namespace RoadCreator {

ENGINE_REGISTER_COMPONENT(EnvironmentSettings, "EnvironmentSettings");

void EnvironmentSettings::Visit(engine::FieldVisitor& v) {
    v.Field("fog", fog);
    v.Field("fogColor", fogColor);
    v.Field("fogMode", fogMode);
    v.Field("fogStart", fogStart);
    v.Field("fogEnd", fogEnd);
    v.Field("fogDensity", fogDensity);
    v.Field("overrideCanmeraSettings", overrideCanmeraSettings);
    v.Field("cameraConfig", cameraConfig);
    v.Field("overrideLightSettings", overrideLightSettings);
    v.Field("lightConfig", lightConfig);
}

void EnvironmentSettings::OnStart() {
    ApplyFog();
    // No target is given, so the main camera receives the preset.
    ApplyCameraSettings(nullptr);
}

void EnvironmentSettings::ApplyFog() {
    engine::FogSettings& f = engine::RenderSettings::Fog();
    f.enabled = fog;
    f.mode = fogMode;
    f.density = fogDensity;
    f.start = fogStart;
    f.end = fogEnd;
    // Only red, green and blue are passed on; the fourth component is dropped.
    f.color = glm::vec3(fogColor);
}

void EnvironmentSettings::ApplyCameraSettings(engine::Camera* cam) {
    if (!overrideCanmeraSettings) return;
    cameraConfig = gameObject()->GetComponentInChildren<engine::Camera>(true);
    if (!cam) cam = engine::Camera::Main();
    engine::Camera* preset = cameraConfig.Get();
    if (!preset || !cam) return;
    // Position is taken in world space, rotation relative to each camera's own parent.
    cam->transform()->SetPosition(preset->transform()->Position());
    cam->transform()->localRotation = preset->transform()->localRotation;
    cam->clearFlags = preset->clearFlags;
    cam->backgroundColor = preset->backgroundColor;
    cam->fieldOfView = preset->fieldOfView;
    cam->nearClip = preset->nearClip;
    cam->farClip = preset->farClip;
}

void EnvironmentSettings::ApplyLightSettings(engine::Light* light) {
    // Checked before the search, so without a target lightConfig keeps its value.
    if (!overrideLightSettings || !light) return;
    lightConfig = gameObject()->GetComponentInChildren<engine::Light>(true);
    engine::Light* preset = lightConfig.Get();
    if (!preset) return;
    light->transform()->localRotation = preset->transform()->localRotation;
    light->color = preset->color;
    light->intensity = preset->intensity;
}

}  // namespace RoadCreator
