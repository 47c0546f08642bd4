/*
 * Moves the camera with its target in the late update, by an offset measured from the positions at
 * the time the target was set. The static instance lets other code find the camera.
 */
#include "runner/camera_controller.h"

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(CameraController, "CameraController");

void CameraController::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("target", target);
    v.Field("offset", offset);
}

void CameraController::OnCreate() {
    instance_ = this;
    if (engine::GameObject* t = target.Get()) offset = transform()->Position() - t->transform()->Position();
}

void CameraController::OnDestroy() {
    // A newer controller may already have registered itself; its entry must survive.
    if (instance_.Get() == this) instance_ = nullptr;
}

void CameraController::SetTarget(engine::GameObject* object) {
    target = object;
    if (object) offset = transform()->Position() - object->transform()->Position();
}

void CameraController::OnLateUpdate() {
    engine::GameObject* t = target.Get();
    if (!t) return;
    targetPosition = t->transform()->Position() + offset;
    // Keeping the camera's own x is what stops it following sideways.
    targetPosition.x = transform()->Position().x;
    transform()->SetPosition(targetPosition);
}
