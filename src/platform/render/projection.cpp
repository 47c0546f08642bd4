/*
 * Builds the view and projection matrices and maps points between the viewport and the world. Both
 * mappings flip y, since pixels count down from the top and ndc counts up.
 */
#include "platform/render/projection.h"

#include <cmath>

namespace engine {

glm::mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearClip, float farClip) {
    float f = 1.0f / std::tan(glm::radians(fovYDegrees) * 0.5f);
    glm::mat4 m(0.0f);  // m[column][row]
    m[0][0] = f / aspect;
    m[1][1] = f;
    // With near 1 and far 3 this is 2 and m[3][2] is -3: z = 1 gives -1/1 = -1, and z = 3 gives
    // 3/3 = 1.
    m[2][2] = (farClip + nearClip) / (farClip - nearClip);
    m[2][3] = 1.0f;
    m[3][2] = -2.0f * farClip * nearClip / (farClip - nearClip);
    return m;
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // The conjugate equals the inverse only for a unit quaternion, hence the normalize.
    glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
    glm::mat4 translate(1.0f);
    translate[3] = glm::vec4(-position, 1.0f);
    return inverseRotation * translate;
}

Ray ScreenPointToRay(const glm::mat4& viewProj, glm::vec2 pixel, glm::vec2 viewportSize) {
    glm::vec2 ndc(pixel.x / viewportSize.x * 2.0f - 1.0f, 1.0f - pixel.y / viewportSize.y * 2.0f);
    glm::mat4 inv = glm::inverse(viewProj);
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

glm::vec3 WorldToScreenPoint(const glm::mat4& view, const glm::mat4& proj, const glm::vec3& world,
                             glm::vec2 viewportSize) {
    glm::vec4 cam = view * glm::vec4(world, 1.0f);
    glm::vec4 clip = proj * cam;
    // Avoids dividing by zero in the camera's plane. Points behind the camera still get an x and
    // y, so check z first.
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x + 1.0f) * 0.5f * viewportSize.x, (1.0f - ndc.y) * 0.5f * viewportSize.y, cam.z};
}

}  // namespace engine
