/*
 * Finds the camera on its own object at start and switches its depth texture mode to Depth;
 * without a camera it only logs a warning.
 */
#include "devtools/enable_depth.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"

ENGINE_REGISTER_COMPONENT(EnableDepth, "EnableDepth");

void EnableDepth::OnStart() {
    cam = GetComponent<engine::Camera>();
    if (engine::Camera* c = cam.Get())
        c->depthTextureMode = engine::DepthTextureMode::Depth;
    else
        engine::Log::Warningf("EnableDepth: {}: no Camera on this object", gameObject()->Path());
}
