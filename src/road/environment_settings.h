#pragma once
// A fog preset, applied when the component starts, and optional camera and light presets: the
// first camera / light below this object (keep them disabled, so they neither draw nor become
// the main camera) is copied onto the target.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/render_types.h"

namespace RoadCreator {

class EnvironmentSettings : public engine::Behaviour {
  public:
    bool fog = false;
    glm::vec4 fogColor{0.0f};
    engine::FogMode fogMode = engine::FogMode::Linear;
    float fogStart = 50.0f;
    float fogEnd = 200.0f;
    float fogDensity = 0.004f;
    bool overrideCanmeraSettings = false;
    engine::Ref<engine::Camera> cameraConfig;
    bool overrideLightSettings = false;
    engine::Ref<engine::Light> lightConfig;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;

    // Sets the renderer's fog from the fields.
    void ApplyFog();
    // With the override on: the preset camera's world position, local rotation, clear mode,
    // background colour, field of view and clip distances onto cam (none: the main camera).
    void ApplyCameraSettings(engine::Camera* cam);
    // With the override on and a light given: the preset's local rotation, colour and intensity.
    void ApplyLightSettings(engine::Light* light);
};

}  // namespace RoadCreator
