/*
 * Keeps a pool of hidden icon copies made at creation and reuses it for each burst. Collect,
 * called directly or from OnEnable when autoStart is set, works out the flight once, then queues
 * per icon a scatter and a delayed flight, plus a separate timer for completion. Callbacks hold
 * weak references and test them, since they run in later frames.
 */
#include "meta/collect_animation.h"

#include <glm/gtx/norm.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/random.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(CollectAnimation, "CollectAnimation");

namespace {
// Uniform in the unit ball, by rejection.
glm::vec3 InsideUnitSphere() {
    for (;;) {
        glm::vec3 p{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                    engine::Random::Range(-1.0f, 1.0f)};
        // The ball fills about 52% of the cube, so this takes about two draws on average.
        if (glm::length2(p) <= 1.0f) return p;
    }
}
}  // namespace

void CollectAnimation::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("target", target);
    v.Field("amount", amount, 0, 200);
    v.Field("radius", radius);
    v.Field("autoStart", autoStart);
    v.Field("moveSpeed", moveSpeed);
    v.Field("delay", delay);
}

float CollectAnimation::Progress(int index, int count) {
    // Also keeps the division below from dividing by zero. With five icons the values are 0, 0.25,
    // 0.5, 0.75 and 1.
    if (count < 2) return 1.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

void CollectAnimation::OnCreate() {
    engine::GameObject* self = gameObject();
    if (self->ChildCount() == 0) {
        engine::Log::Warningf("CollectAnimation: {}: no icon template (first child)", self->Path());
        return;
    }
    engine::GameObject* iconTemplate = self->Child(0);
    // Child 0 serves as the template and stays hidden. The copies become its siblings, so it must
    // remain the first child.
    iconTemplate->SetActive(false);
    icons.clear();
    for (int i = 0; i < amount; ++i) {
        engine::GameObject* icon = engine::Instantiate(iconTemplate, self);
        icon->SetActive(false);
        icons.emplace_back(icon);
    }
}

void CollectAnimation::OnEnable() {
    if (!autoStart) return;
    if (delay <= 0.0f) {
        Collect(nullptr, nullptr, moveSpeed);
        return;
    }
    // The component may be gone when the delay ends, so the call goes through a reference that can
    // be tested, not through this.
    engine::Ref<CollectAnimation> self(this);
    engine::Tweens::DelayedCall(delay,
                                [self] {
                                    if (self) self->Collect(nullptr, nullptr, self->moveSpeed);
                                })
        .SetUnscaled()
        .SetTarget(gameObject());
}

void CollectAnimation::Collect(std::function<void()> onComplete, std::function<void(float)> onStep,
                               float speed) {
    // The target in this object's own frame (canvas units on a canvas), sampled once.
    glm::vec3 goal(0.0f);
    if (engine::GameObject* t = target.Get()) {
        const engine::UiLayout self = engine::ComputeUiLayout(gameObject());
        const engine::UiLayout there = engine::ComputeUiLayout(t);
        // The target's origin goes to canvas space and from there into this object's frame, the
        // one localPosition uses. Without a target the goal stays at zero and the icons fall back
        // to the centre.
        goal = glm::vec3(self.FromCanvas(there.ToCanvas(glm::vec2(0.0f))), 0.0f);
    }
    const float distance = glm::length(goal) / CANVAS_UNITS_PER_UNIT;
    // A goal 500 canvas units away is 5 units; at speed 10 the flight takes 0.5 s. A speed of zero
    // or less gives an instant move, not a division by zero.
    const float duration = speed > 0.0f ? distance / speed : 0.0f;
    engine::Ref<CollectAnimation> self(this);
    const int count = static_cast<int>(icons.size());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* icon = icons[static_cast<size_t>(i)].Get();
        if (!icon) continue;
        icon->SetActive(true);
        icon->transform()->localPosition = glm::vec3(0.0f);
        engine::Tweens::LocalMove(icon->transform(), InsideUnitSphere() * radius, EXPLODE_TIME);
        const float p = Progress(i, count);
        engine::Ref<engine::GameObject> iconRef(icon);
        // The delay lets the scatter finish first: icon 3 takes off at 0.6 + 3 * 0.08 = 0.84 s.
        engine::Tweens::LocalMove(icon->transform(), goal, duration)
            .SetDelay(EXPLODE_TIME + FLIGHT_STAGGER * static_cast<float>(i))
            .OnComplete([self, iconRef, onStep, p] {
                // The caller's callback runs even if this component is gone; the event and the
                // hiding need their objects alive.
                if (onStep) onStep(p);
                if (self) self->stepEvent.Invoke(p);
                if (iconRef) iconRef->SetActive(false);
            });
    }
    // Completion has its own timer and doesn't wait for the last arrival: ten icons with a 0.5 s
    // flight give 0.5 + 0.6 + 0.5 = 1.6 s. With no icons it still fires, so a waiting caller is
    // answered.
    engine::Tweens::DelayedCall(duration + EXPLODE_TIME + COMPLETE_PER_ICON * static_cast<float>(count),
                                [self, onComplete] {
                                    if (onComplete) onComplete();
                                    if (self) self->completeEvent.Invoke();
                                })
        .SetUnscaled()
        .SetTarget(gameObject());
}
