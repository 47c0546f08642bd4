#pragma once
// The one place where the game's camera space (x right, y up, z forward, left-handed) becomes GL
// clip space. Nothing else in the renderer flips an axis or a winding.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Vertical field of view in degrees. Camera-space x and y map to clip x and y unmirrored, so a
// triangle keeps its on-screen winding; camera z = near gives ndc z = -1, z = far gives +1, w = z.
glm::mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearClip, float farClip);

// World to camera space for a camera at `position` turned by `rotation` (it looks down its own +z).
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // normalised
};

// `pixel` and `viewportSize` in pixels with the origin at the top-left of the viewport. The ray starts
// on the near plane.
Ray ScreenPointToRay(const glm::mat4& viewProj, glm::vec2 pixel, glm::vec2 viewportSize);

// x, y in top-left-origin viewport pixels; z is the camera-space depth (negative behind the camera).
glm::vec3 WorldToScreenPoint(const glm::mat4& view, const glm::mat4& proj, const glm::vec3& world,
                             glm::vec2 viewportSize);

}  // namespace engine
