#pragma once
// Making tweens: numbers through callbacks, transforms, delayed calls and sequences. Each
// returns a handle whose setters chain (see tween.h); a tween starts on the next AfterUpdate.
// Durations and delays are in seconds of game time unless SetUnscaled; angles in degrees.
//
//   Tweens::Move(t, goal, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tweens::Float(1.0f, 0.0f, 0.2f, [g](float a) { g->alpha = a; });  // a fade
#include <functional>
#include <glm/glm.hpp>

#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace engine {

class Object;
class Transform;
class TweenSystem;

enum class RotateMode {
    Fast,           // the shortest way to the target orientation
    FastBeyond360,  // through the euler angles as given: (0, 720, 0) turns twice
};

namespace Tweens {

// The system of the running runtime, added to it on first use.
TweenSystem& System();

Tween Float(float from, float to, float duration, std::function<void(float)> onStep);
// Reads the start value when it starts (after its delay).
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter, const glm::vec3& to,
         float duration);
// Calls fn after delay seconds; a tween, so it can be killed, unscaled or sequenced.
Tween DelayedCall(float delay, std::function<void()> fn);

// Transform tweens target the transform's object: they stop quietly when it is destroyed.
// Single-axis moves leave the other axes to whatever else moves them.
Tween Move(Transform* t, const glm::vec3& world, float duration);
Tween MoveX(Transform* t, float world, float duration);
Tween MoveY(Transform* t, float world, float duration);
Tween MoveZ(Transform* t, float world, float duration);
Tween LocalMove(Transform* t, const glm::vec3& local, float duration);
Tween LocalMoveX(Transform* t, float local, float duration);
Tween LocalMoveY(Transform* t, float local, float duration);
Tween LocalMoveZ(Transform* t, float local, float duration);
Tween Rotate(Transform* t, const glm::vec3& worldEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, const glm::vec3& localEuler, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween Scale(Transform* t, const glm::vec3& local, float duration);
Tween ScaleUniform(Transform* t, float local, float duration);
// Eased horizontal travel (and height change) to the end, plus numJumps hops of jumpPower
// height spread evenly over the un-eased time.
Tween Jump(Transform* t, const glm::vec3& worldEnd, float jumpPower, int numJumps, float duration);

Sequence NewSequence();

void KillAll(bool complete = false);
// Every tween whose target is the object (a transform tween's target is its game object).
int Kill(const Object* target, bool complete = false);

}  // namespace Tweens
}  // namespace engine
