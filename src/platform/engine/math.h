#pragma once
// The game's vector conventions: x right, y up, z forward, left-handed; angles in degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace engine {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

// Cross((0,0,1),(0,1,0)) = (-1,0,0): the left side.
inline glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Zero vector for lengths of 0.00001 or less, never NaN.
inline glm::vec3 Normalize(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec3(0.0f);
}

inline float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Linear interpolation with the fraction clamped to [0, 1].
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Turns +z onto forward, with +y as close to up as possible. Zero forward gives identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

// Euler angles in degrees, applied z, then x, then y (yaw last), as scene files give them.
glm::quat EulerDegrees(const glm::vec3& degrees);
glm::vec3 ToEulerDegrees(const glm::quat& q);

// The shortest signed turn from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

// Critically damped spring toward target (Game Programming Gems 4, 1.10): reaches it in about
// smoothTime seconds without overshooting. velocity is the caller's state between calls;
// maxSpeed caps how fast the value moves. dt <= 0 returns current and leaves velocity alone.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
// The same on degrees, turning the short way round (the result is not wrapped).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float dt);
// The same on a point: maxSpeed caps the length of the motion.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt);

}  // namespace engine
