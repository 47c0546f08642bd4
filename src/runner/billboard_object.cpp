/*
 * Copies the main camera's rotation to its object on every update; without a main camera the
 * object keeps its rotation.
 */
#include "runner/billboard_object.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"

ENGINE_REGISTER_COMPONENT(BillboardObject, "BillboardObject");

void BillboardObject::OnUpdate() {
    if (engine::Camera* cam = engine::Camera::Main()) transform()->SetRotation(cam->transform()->Rotation());
}
