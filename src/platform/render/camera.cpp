/*
 * Keeps the lists of enabled cameras and lights, and turns each component's fields and transform
 * into the plain parameter structs used for drawing. The enable and disable hooks maintain the
 * lists, and the static lookups search them in the order of enabling, so that order settles ties.
 * The point conversions share PixelRect and Aspect, which keeps them inverse to each other in
 * front of the camera.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <bit>

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/screen.h"
#include "platform/engine/type_registry.h"
#include "platform/render/projection.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera, "Camera");
ENGINE_REGISTER_COMPONENT(Light, "Light");

namespace {
// A function-local static is built on first use, so the list is ready whatever order static
// initializers run in. It does not own the cameras.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> c;
    return c;
}
std::vector<Light*>& Lights() {
    static std::vector<Light*> l;
    return l;
}
// The constant exists only to run the registration during static initialization; the comma
// expression gives it the value true.
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] {
                                          Cameras().clear();
                                          Lights().clear();
                                      }),
                                      true);
}  // namespace

// targetTexture and shakeOffset are not visited, so a visitor neither reads nor fills them.
void Camera::Visit(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClip", nearClip);
    v.Field("farClip", farClip);
    v.Field("clearFlags", clearFlags);
    v.Field("backgroundColor", backgroundColor);
    v.Field("skyTop", skyTop);
    v.Field("skyBottom", skyBottom);
    v.Field("cullingMask", cullingMask);
    v.Field("depth", depth);
    v.Field("viewport", viewport);
    v.Field("targetSize", targetSize);
    v.Field("depthTextureMode", depthTextureMode);
}

void Camera::OnEnable() {
    Cameras().push_back(this);
}
void Camera::OnDisable() {
    auto& c = Cameras();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// This is the live list: enabling or disabling a camera while iterating over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::AllCameras() {
    return Cameras();
}

Camera* Camera::Main() {
    for (Camera* c : Cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    // With no tagged camera, one that has a target texture or a target width is passed over, so
    // the fallback draws to the screen. Null when there is none.
    for (Camera* c : Cameras())
        if (!c->targetTexture && c->targetSize.x <= 0.0f) return c;
    return nullptr;
}

CameraParams Camera::Params() const {
    CameraParams p;
    p.position = transform()->Position() + shakeOffset;
    p.rotation = transform()->Rotation();
    p.fieldOfView = fieldOfView;
    p.nearClip = nearClip;
    p.farClip = farClip;
    p.clearMode = clearFlags;
    p.clearColor = backgroundColor;
    p.skyTop = skyTop;
    p.skyBottom = skyBottom;
    p.viewport = viewport;
    // The default -1 becomes 0xFFFFFFFF, all 32 layers.
    p.cullingMask = static_cast<uint32_t>(cullingMask);
    p.target = targetTexture;
    return p;
}

// Each axis falls back to the screen on its own. A half-width viewport on a 1920x1080 screen gives
// 960 / 1080, about 0.89.
float Camera::Aspect() const {
    float w = targetSize.x > 0.0f ? targetSize.x : static_cast<float>(Screen::Width());
    float h = targetSize.y > 0.0f ? targetSize.y : static_cast<float>(Screen::Height());
    w *= viewport.z;
    h *= viewport.w;
    return h > 0.0f ? w / h : 1.0f;
}

// A viewport with y = 0 and height 0.5 on a 1080-pixel target starts at (1 - 0 - 0.5) * 1080 =
// 540, the upper half.
glm::vec4 Camera::PixelRect() const {
    float w = targetSize.x > 0.0f ? targetSize.x : static_cast<float>(Screen::Width());
    float h = targetSize.y > 0.0f ? targetSize.y : static_cast<float>(Screen::Height());
    // viewport fractions count from the top-left; screen points from the bottom-left
    return {viewport.x * w, (1.0f - viewport.y - viewport.w) * h, viewport.z * w, viewport.w * h};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec4 r = PixelRect();
    // normalised device x, y in -1..1 at the given view depth
    float nx = r.z > 0.0f ? (screen.x - r.x) / r.z * 2.0f - 1.0f : 0.0f;
    float ny = r.w > 0.0f ? (screen.y - r.y) / r.w * 2.0f - 1.0f : 0.0f;
    // screen.z is depth along the forward axis, not distance along the ray. With a 60 degree field
    // of view and depth 10, the top edge lies 10 * tan(30), about 5.77, above the centre.
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    glm::vec3 local(nx * tanHalf * Aspect() * screen.z, ny * tanHalf * screen.z, screen.z);
    return transform()->Position() + transform()->Rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 local = glm::inverse(transform()->Rotation()) * (world - transform()->Position());
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Returning here also keeps the divisions below away from zero and from mirrored points behind
    // the camera.
    if (local.z <= 0.0f) return {0.0f, 0.0f, local.z};
    float nx = local.x / (local.z * tanHalf * Aspect());
    float ny = local.y / (local.z * tanHalf);
    glm::vec4 r = PixelRect();
    return {r.x + (nx + 1.0f) * 0.5f * r.z, r.y + (ny + 1.0f) * 0.5f * r.w, local.z};
}

void Light::Visit(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("ambient", ambient);
    v.Field("wrap", wrap);
    v.Field("cullingMask", cullingMask);
}

DirectionalLight Light::Params() const {
    DirectionalLight l;
    l.direction = transform()->Forward();
    l.color = glm::vec3(color);
    l.intensity = intensity;
    l.ambient = glm::vec3(ambient);
    l.wrap = wrap;
    return l;
}

void Light::OnEnable() {
    Lights().push_back(this);
}
void Light::OnDisable() {
    auto& l = Lights();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
Light* Light::Main() {
    return Lights().empty() ? nullptr : Lights().front();
}

Light* Light::For(uint32_t cameraMask) {
    Light* best = nullptr;
    // One more than the 32 bits a mask can hold, so even a light over every layer can be chosen.
    int bestLayers = 33;
    for (Light* l : Lights()) {
        const auto mask = static_cast<uint32_t>(l->cullingMask);
        // The light must cover every layer the camera sees. For camera mask 0x20, a light with
        // mask 0x20 (1 layer) beats one with mask -1 (32 layers); on a tie the earlier enabled
        // light stays.
        if ((mask & cameraMask) != cameraMask) continue;
        const int layers = std::popcount(mask);
        if (layers < bestLayers) best = l, bestLayers = layers;
    }
    return best ? best : Main();
}

}  // namespace engine
