/*
 * Does the rotation, angle and smoothing arithmetic declared in the header. EulerDegrees and
 * ToEulerDegrees share the order qy * qx * qz, so a change to one has to be mirrored in the other.
 * The smoothing functions keep no state of their own: the caller passes the same velocity back in
 * at each step, and the angle form reduces to the scalar one.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = Normalize(forward);
    if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Up crossed with forward gives right: (0,1,0) and (0,0,1) give (1,0,0). The result is zero
    // when the two are parallel or up is zero.
    glm::vec3 r = Normalize(Cross(up, f));
    if (r == glm::vec3(0.0f)) {
        // up parallel to forward: any perpendicular right will do, keep it stable
        r = Normalize(Cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f));
    }
    // Already of unit length, as f and r are perpendicular unit vectors.
    glm::vec3 u = Cross(f, r);
    glm::mat3 m(r, u, f);  // columns: images of x, y, z
    return glm::normalize(glm::quat_cast(m));
}

glm::quat EulerDegrees(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
    // Inverse of qy * qx * qz.
    glm::mat3 m = glm::mat3_cast(q);
    // glm indexes column first, so this is row 1 of column 2, which holds -sin(x) in this rotation
    // order.
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart; z is set to 0 and y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0.0f) deg[i] += 360.0f;
    return deg;
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the difference is -340, which the last step turns into 20; exactly -180
    // becomes 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

namespace {
// exp(-omega * dt) by its Taylor-like fit; the spring's decay over one step.
float Decay(float omega, float dt) {
    float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Written as a negation so that a NaN dt returns here too.
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, dt);
    float maxChange = maxSpeed * smoothTime;
    // With maxSpeed 10 and smoothTime 0.5 the limit is 5: going from 0 to 100, change is -5 and
    // goal is 5. maxSpeed must not be negative, since clamp needs its bounds in order.
    float change = std::clamp(current - target, -maxChange, maxChange);
    float goal = current - change;  // the target as far as maxSpeed lets us aim this step
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = goal + (change + temp) * decay;
    // never step past the real target: stop on it instead
    if ((target - current > 0.0f) == (out > target)) {
        // Going from 9 to 10, an out of 10.2 makes both comparisons true and ends here at 10.
        out = target;
        velocity = 0.0f;
    }
    return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float dt) {
    // From 350 to 10 this aims at 370, so the result can pass 360.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, dt);
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, dt);
    glm::vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float len = glm::length(change);
    // Scales the whole vector, so the cap shortens the motion without changing its direction.
    if (len > maxChange) change *= maxChange / len;
    glm::vec3 goal = current - change;
    glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 out = goal + (change + temp) * decay;
    // Positive once out lies beyond the target in the direction of travel.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = glm::vec3(0.0f);
    }
    return out;
}

}  // namespace engine
