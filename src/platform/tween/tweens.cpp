/*
 * Builds tweens: each creator wraps its goal in a driver, puts the driver in a record and hands
 * the record to the TweenSystem. A driver's Begin captures the start value and Apply writes the
 * value for a given progress, so creating a tween moves nothing by itself. Transform creators pass
 * through MakeOn, which rejects a missing transform and ties the tween to its game object. The
 * system itself is made on demand by System, while the kill functions leave it unmade.
 */
#include "platform/tween/tweens.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/log/log.h"
#include "platform/tween/tween_record.h"
#include "platform/tween/tween_system.h"

namespace engine {

// [SECTION] drivers
namespace {
// Exact at both ends (a + (b - a) * 1 can miss b by a rounding).
template <class T>
T Mix(const T& a, const T& b, float t) {
    // Progress beyond 1 extrapolates, which lets overshooting eases work: from 0 to 10 at 1.1
    // gives 11.
    return a * (1.0f - t) + b * t;
}

// Both ends are fixed at creation, so there is no Begin; the linear progress is ignored.
class FloatDriver : public detail::TweenDriver {
  public:
    FloatDriver(float from, float to, std::function<void(float)> step)
        : from_(from), to_(to), step_(std::move(step)) {}
    void Apply(float eased, float) override {
        if (step_) step_(Mix(from_, to_, eased));
    }

  private:
    float from_, to_;
    std::function<void(float)> step_;
};

// Animates a value reached through callbacks. The setter type is a parameter so that floats can be
// passed by value and vectors by const reference.
template <class T, class Setter>
class ToDriver : public detail::TweenDriver {
  public:
    ToDriver(std::function<T()> get, Setter set, const T& to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    // Without a getter the start equals the goal, so each step simply sets the goal.
    void Begin() override { from_ = get_ ? get_() : to_; }
    void Apply(float eased, float) override {
        if (set_) set_(Mix(from_, to_, eased));
    }

  private:
    std::function<T()> get_;
    Setter set_;
    T from_{}, to_;
};

// Moves a transform in local or world space, on all axes or a single one.
class MoveDriver : public detail::TweenDriver {
  public:
    MoveDriver(Transform* t, const glm::vec3& to, bool local, int axis)
        : t_(t), to_(to), local_(local), axis_(axis) {}
    void Begin() override { from_ = Get(); }
    void Apply(float eased, float) override {
        glm::vec3 p = Mix(from_, to_, eased);
        if (axis_ >= 0) {
            // The position is read afresh on each step and only one component replaced. Writing
            // the whole interpolated vector would drag the other axes back to where they were at
            // Begin, and two single-axis tweens on one transform would fight.
            glm::vec3 now = Get();
            now[axis_] = p[axis_];
            p = now;
        }
        if (local_)
            t_->localPosition = p;
        else
            t_->SetPosition(p);
    }

  private:
    glm::vec3 Get() const { return local_ ? t_->localPosition : t_->Position(); }
    Transform* t_;
    glm::vec3 from_{0.0f}, to_;
    bool local_;
    int axis_;  // -1: all three
};

// Keeps each end both as a quaternion and as Euler angles, because the two modes interpolate
// different forms.
class RotateDriver : public detail::TweenDriver {
  public:
    RotateDriver(Transform* t, const glm::vec3& euler, bool local, RotateMode mode)
        : t_(t), toEuler_(euler), toQ_(EulerDegrees(euler)), local_(local), mode_(mode) {}
    void Begin() override {
        fromQ_ = local_ ? t_->localRotation : t_->Rotation();
        // These angles are derived from the quaternion, so whole turns made earlier are lost: an
        // object once set to 370 degrees about one axis starts from 10.
        fromEuler_ = ToEulerDegrees(fromQ_);
    }
    void Apply(float eased, float) override {
        glm::quat q;
        if (eased <= 0.0f)
            q = fromQ_;
        else if (eased == 1.0f)
            q = toQ_;
        else if (mode_ == RotateMode::FastBeyond360)
            q = EulerDegrees(Mix(fromEuler_, toEuler_, eased));
        else
            q = glm::slerp(fromQ_, toQ_, eased);  // takes the shorter way round
        if (local_)
            t_->localRotation = q;
        else
            t_->SetRotation(q);
    }

  private:
    Transform* t_;
    glm::vec3 toEuler_, fromEuler_{0.0f};
    glm::quat toQ_, fromQ_{1.0f, 0.0f, 0.0f, 0.0f};
    bool local_;
    RotateMode mode_;
};

class ScaleDriver : public detail::TweenDriver {
  public:
    ScaleDriver(Transform* t, const glm::vec3& to) : t_(t), to_(to) {}
    void Begin() override { from_ = t_->localScale; }
    void Apply(float eased, float) override { t_->localScale = Mix(from_, to_, eased); }

  private:
    Transform* t_;
    glm::vec3 from_{1.0f}, to_;
};

// Adds hops to an eased move. The path follows eased progress while the hops follow linear
// progress, so they take equal time whatever the ease.
class JumpDriver : public detail::TweenDriver {
  public:
    // Fewer than one jump is raised to one.
    JumpDriver(Transform* t, const glm::vec3& to, float power, int jumps)
        : t_(t), to_(to), power_(power), jumps_(jumps < 1 ? 1 : jumps) {}
    void Begin() override { from_ = t_->Position(); }
    void Apply(float eased, float linear) override {
        glm::vec3 p = Mix(from_, to_, eased);
        // The ends are left out because the sine of a multiple of pi is not exactly zero in
        // floats, and the landing should be exact. In between, each hop is half a sine wave: with
        // 2 jumps, linear 0.25 gives the full power, 0.5 touches the path again and 0.75 is the
        // second peak.
        if (linear > 0.0f && linear < 1.0f)
            p.y +=
                power_ * std::abs(std::sin(std::numbers::pi_v<float> * static_cast<float>(jumps_) * linear));
        t_->SetPosition(p);
    }

  private:
    Transform* t_;
    glm::vec3 from_{0.0f}, to_;
    float power_;
    int jumps_;
};

// [SECTION] making
Tween Make(std::unique_ptr<detail::TweenDriver> driver, float duration) {
    auto r = std::make_unique<detail::TweenRecord>();
    r->driver = std::move(driver);
    // Negative and NaN durations fail this comparison and become zero, which puts the playhead at
    // the end on the first step after any delay.
    r->duration = duration > 0.0f ? duration : 0.0;
    return Tweens::System().Add(std::move(r));
}

// The driver is built by the caller before the null check here runs, so driver constructors may
// store the transform but must not dereference it.
Tween MakeOn(Transform* t, const char* what, std::unique_ptr<detail::TweenDriver> driver, float duration) {
    assert(t && "tween of a null transform");
    if (!t || !t->gameObject()) {
        Log::Errorf("Tween: {}: no transform", what);
        return {};
    }
    // Drivers hold a raw Transform pointer. The target is what lets the system notice a destroyed
    // object and drop a top-level tween before it writes through that pointer.
    return Make(std::move(driver), duration).SetTarget(t->gameObject());
}

Tween MoveOn(Transform* t, const char* what, const glm::vec3& to, bool local, int axis, float duration) {
    return MakeOn(t, what, std::make_unique<MoveDriver>(t, to, local, axis), duration);
}

// The zeros on the other axes never reach the transform, as MoveDriver copies only the chosen
// component: MoveX to 5 passes (5, 0, 0) and uses just the 5.
glm::vec3 OnAxis(int axis, float v) {
    glm::vec3 p(0.0f);
    p[axis] = v;
    return p;
}
}  // namespace

// [SECTION] creators
namespace Tweens {

TweenSystem& System() {
    if (TweenSystem* s = TweenSystem::Current()) return *s;
    // The constructor makes the new system current, so the next call returns above. The runtime's
    // shared pointer keeps it alive once this local one is gone.
    auto s = std::make_shared<TweenSystem>();
    Runtime::Get().AddSystem(s);
    return *s;
}

Tween Float(float from, float to, float duration, std::function<void(float)> onStep) {
    return Make(std::make_unique<FloatDriver>(from, to, std::move(onStep)), duration);
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    using Driver = ToDriver<float, std::function<void(float)>>;
    return Make(std::make_unique<Driver>(std::move(getter), std::move(setter), to), duration);
}

Tween To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter, const glm::vec3& to,
         float duration) {
    using Driver = ToDriver<glm::vec3, std::function<void(const glm::vec3&)>>;
    return Make(std::make_unique<Driver>(std::move(getter), std::move(setter), to), duration);
}

Tween DelayedCall(float delay, std::function<void()> fn) {
    // With no driver and no length there is nothing to animate: when the delay has passed the
    // playhead is already at the end, and fn runs as the completion.
    return Make(nullptr, 0.0f).SetDelay(delay).OnComplete(std::move(fn));
}

Tween Move(Transform* t, const glm::vec3& world, float d) {
    return MoveOn(t, "Move", world, false, -1, d);
}
Tween MoveX(Transform* t, float world, float d) {
    return MoveOn(t, "MoveX", OnAxis(0, world), false, 0, d);
}
Tween MoveY(Transform* t, float world, float d) {
    return MoveOn(t, "MoveY", OnAxis(1, world), false, 1, d);
}
Tween MoveZ(Transform* t, float world, float d) {
    return MoveOn(t, "MoveZ", OnAxis(2, world), false, 2, d);
}
Tween LocalMove(Transform* t, const glm::vec3& local, float d) {
    return MoveOn(t, "LocalMove", local, true, -1, d);
}
Tween LocalMoveX(Transform* t, float local, float d) {
    return MoveOn(t, "LocalMoveX", OnAxis(0, local), true, 0, d);
}
Tween LocalMoveY(Transform* t, float local, float d) {
    return MoveOn(t, "LocalMoveY", OnAxis(1, local), true, 1, d);
}
Tween LocalMoveZ(Transform* t, float local, float d) {
    return MoveOn(t, "LocalMoveZ", OnAxis(2, local), true, 2, d);
}

Tween Rotate(Transform* t, const glm::vec3& worldEuler, float d, RotateMode mode) {
    return MakeOn(t, "Rotate", std::make_unique<RotateDriver>(t, worldEuler, false, mode), d);
}

Tween LocalRotate(Transform* t, const glm::vec3& localEuler, float d, RotateMode mode) {
    return MakeOn(t, "LocalRotate", std::make_unique<RotateDriver>(t, localEuler, true, mode), d);
}

Tween Scale(Transform* t, const glm::vec3& local, float d) {
    return MakeOn(t, "Scale", std::make_unique<ScaleDriver>(t, local), d);
}

Tween ScaleUniform(Transform* t, float local, float d) {
    return Scale(t, glm::vec3(local), d);
}

Tween Jump(Transform* t, const glm::vec3& worldEnd, float jumpPower, int numJumps, float d) {
    return MakeOn(t, "Jump", std::make_unique<JumpDriver>(t, worldEnd, jumpPower, numJumps), d);
}

Sequence NewSequence() {
    return System().AddSequence();
}

void KillAll(bool complete) {
    // Asks for Current instead of System, so that killing does not create a system just to find it
    // empty.
    if (TweenSystem* s = TweenSystem::Current()) s->KillAll(complete);
}

int Kill(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillTarget(target, complete) : 0;
}

}  // namespace Tweens
}  // namespace engine
