#pragma once
// A camera in the scene: what it sees (culling mask by layer), how it clears, its depth order,
// and its target (the screen, or an offscreen texture shown by the interface).
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/render_types.h"

namespace engine {

class Camera : public Behaviour {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    ClearMode clearFlags = ClearMode::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec3 skyTop{0.35f, 0.62f, 0.95f};
    glm::vec3 skyBottom{0.85f, 0.93f, 1.0f};
    int cullingMask = -1;  // bit n sees layer n
    float depth = 0.0f;    // lower draws first
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec2 targetSize{0.0f};  // > 0: draws into an offscreen texture of this size
    std::shared_ptr<RenderTarget> targetTexture;
    // Asks for the scene's depth as a texture too (effects that read depth); the forward renderer
    // keeps its depth buffer either way, so nothing draws differently yet.
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // Added to the position for drawing only (a shake): the transform, and the screen-to-world
    // conversions that input relies on, stay where the camera's controller put them.
    glm::vec3 shakeOffset{0.0f};

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera tagged "MainCamera", else the first enabled one.
    static Camera* Main();
    static const std::vector<Camera*>& AllCameras();

    CameraParams Params() const;
    float Aspect() const;
    // Screen pixels (origin bottom-left, as the pointer gives them) and a depth in front of the
    // camera -> world point; the camera's viewport rectangle is honoured.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // The inverse: x, y in bottom-left screen pixels, z the depth in front (<= 0: behind, x, y 0).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The viewport in pixels of its target: x, y of its bottom-left corner, width, height.
    glm::vec4 PixelRect() const;
};

// A directional light: its forward is where the light travels.
class Light : public Behaviour {
  public:
    glm::vec4 color{1.0f, 0.98f, 0.92f, 1.0f};
    float intensity = 0.75f;
    glm::vec4 ambient{0.42f, 0.44f, 0.5f, 1.0f};
    float wrap = 0.35f;
    int cullingMask = -1;  // bit n: lights what cameras see on layer n
    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    DirectionalLight Params() const;
    static Light* Main();  // the first enabled light
    // The light of a camera that sees `cameraMask`: of the lights over every layer it sees, the
    // one over the fewest (a preview's own light before the level's sun under it); else Main().
    static Light* For(uint32_t cameraMask);
};

}  // namespace engine
