/*
 * Turns elapsed time into transform and blend-shape values through one flat array of floats, the
 * pose. Advance is the path of each step: it starts at most one transition, moves the clocks on,
 * lets Evaluate fill pose_ and has Write copy pose_ to the bound objects. Bind has to come before
 * that, since it sizes the pose arrays and records the rest values, so Advance and StartTransition
 * call it while bound_ is false. All four pose arrays use the controller's channel offsets, and
 * bindings_[i] belongs to channel i.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator, "Animator");

// A path is accepted without looking for the file; an inline object is parsed in full and the
// result dropped, as OnCreate parses it again. Only the first problem is handed back.
bool Animator::CheckController(const nlohmann::json& c, std::string& error) {
    if (c.is_null() || c.is_string()) return true;
    if (!c.is_object()) return error = "expected a resource path or a controller object", false;
    std::vector<std::string> errors;
    if (AnimatorController::FromJson(c, "controller", errors)) return true;
    error = errors.empty() ? "not a controller" : errors.front();
    return false;
}

void Animator::OnCreate() {
    // A controller already set by code wins over the scene field.
    if (ctrl_ || controller.is_null() || (controller.is_string() && controller.get<std::string>().empty()))
        return;
    if (controller.is_string()) {
        SetController(Resources::Load<AnimatorController>(controller.get<std::string>()));
    } else if (controller.is_object()) {
        std::vector<std::string> errors;
        SetController(
            AnimatorController::FromJson(controller, gameObject()->Path() + ":Animator.controller", errors));
        for (const auto& e : errors)
            Log::Errorf("Animator: {}", e);
    } else {
        Log::Errorf("Animator: {}: controller: expected a resource path or a controller object",
                    gameObject()->Path());
    }
}

void Animator::OnStart() {
    if (ctrl_ && !bound_) Bind();
}

void Animator::OnUpdate() {
    Advance(Time::DeltaTime());
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    // Trigger flags and bindings are indexed by the controller's own lists, so none of the old
    // ones may be used with the new controller: the flags are rebuilt here and bound_ = false
    // makes the next step bind again.
    ctrl_ = std::move(c);
    bound_ = false;
    fading_ = false;
    time_ = 0.0f;
    current_ = ctrl_ ? ctrl_->EntryState() : -1;
    triggers_.assign(ctrl_ ? ctrl_->Triggers().size() : 0, 0);
}

void Animator::Rebind() {
    if (ctrl_) Bind();
}

void Animator::Bind() {
    const auto& channels = ctrl_->Channels();
    uint32_t n = ctrl_->PoseSize();
    rest_.assign(n, 0.0f);
    from_.assign(n, 0.0f);
    frozen_.assign(n, 0.0f);
    pose_.assign(n, 0.0f);
    bindings_.assign(channels.size(), Binding{});
    // A channel that cannot be resolved leaves this loop early with b.object unset. Its rest
    // values stay zero, which does no harm because Write skips a binding without an object.
    for (size_t i = 0; i < channels.size(); ++i) {
        const AnimChannel& ch = channels[i];
        Binding& b = bindings_[i];
        float* rest = rest_.data() + ch.offset;
        GameObject* g = gameObject()->Find(ch.path);
        if (!g) {
            Log::Warningf("Animator: {}: no object '{}' to animate", gameObject()->Path(), ch.path);
            continue;
        }
        const Transform* t = g->transform();
        switch (ch.property) {
            case AnimProperty::Position:
                rest[0] = t->localPosition.x, rest[1] = t->localPosition.y, rest[2] = t->localPosition.z;
                break;
            case AnimProperty::Scale:
                rest[0] = t->localScale.x, rest[1] = t->localScale.y, rest[2] = t->localScale.z;
                break;
            case AnimProperty::Rotation:
                rest[0] = t->localRotation.x, rest[1] = t->localRotation.y, rest[2] = t->localRotation.z,
                rest[3] = t->localRotation.w;
                break;
            case AnimProperty::BlendShape: {
                auto* skin = g->GetComponent<SkinnedMeshRenderer>();
                if (!skin) {
                    Log::Warningf("Animator: {}: '{}' has no SkinnedMeshRenderer for blend shape tracks",
                                  gameObject()->Path(), ch.path);
                    continue;
                }
                int index = ch.blendIndex;
                // A track that gave an index skips the search; for a name the first shape that
                // matches is taken.
                if (!ch.blendShape.empty() && skin->sharedMesh) {
                    const auto& shapes = skin->sharedMesh->blendShapes;
                    for (size_t s = 0; s < shapes.size() && index < 0; ++s)
                        if (shapes[s].name == ch.blendShape) index = static_cast<int>(s);
                }
                if (index < 0) {
                    Log::Warningf("Animator: {}: '{}' has no blend shape '{}'", gameObject()->Path(), ch.path,
                                  ch.blendShape);
                    continue;
                }
                rest[0] = skin->GetBlendShapeWeight(index);
                skin->SetBlendShapeWeight(index, rest[0]);  // sizes the weight list now, not while playing
                b.skin = skin;
                b.blendIndex = index;
                break;
            }
        }
        b.object = g;
    }
    // Both start at rest, so a fade begun before the first Evaluate has a full pose to leave from.
    pose_ = rest_;
    frozen_ = rest_;
    bound_ = true;
}

void Animator::SetTrigger(std::string_view name) {
    if (!ctrl_) return;
    int i = ctrl_->TriggerIndex(name);
    if (i >= 0) triggers_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (!ctrl_) return;
    int i = ctrl_->TriggerIndex(name);
    if (i >= 0) triggers_[static_cast<size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    if (!ctrl_) return false;
    int i = ctrl_->TriggerIndex(name);
    return i >= 0 && triggers_[static_cast<size_t>(i)] != 0;
}

const std::string& Animator::CurrentState() const {
    static const std::string kNone;
    // kNone is static because the method returns a reference, which must outlive the call.
    return ctrl_ && current_ >= 0 ? ctrl_->States()[static_cast<size_t>(current_)].name : kNone;
}

bool Animator::IsInState(std::string_view name) const {
    // The check on current_ keeps an empty name from matching when no state is playing.
    return ctrl_ && current_ >= 0 && CurrentState() == name;
}

float Animator::NormalizedTime() const {
    if (!ctrl_ || current_ < 0) return 0.0f;
    float len = ctrl_->States()[static_cast<size_t>(current_)].length;
    // The result is not wrapped: 5 seconds into a 2 second loop gives 2.5. A state without length
    // counts as finished at once, so exit times up to 1 pass immediately.
    return len > 0.0f ? time_ / len : 1.0f;
}

void Animator::Play(std::string_view state) {
    CrossFade(state, 0.0f);
}

void Animator::CrossFade(std::string_view state, float seconds) {
    if (!ctrl_) return;
    int s = ctrl_->StateIndex(state);
    if (s >= 0) StartTransition(s, seconds);
}

// Makes `to` the current state at time 0 and, for a positive duration, keeps what it leaves as the
// fade's source. There is one source at a time, either a state that goes on playing or a frozen
// pose.
void Animator::StartTransition(int to, float duration) {
    if (!bound_) Bind();
    if (duration > 0.0f) {
        if (fading_) {
            // interrupted mid-fade: fade on from the pose as it stands
            frozen_ = pose_;
            // Going from A to B and then to C halfway would need three clips at once; the frozen
            // mix of A and B replaces the first two, and -1 tells Evaluate to use it.
            fromState_ = -1;
        } else {
            // The old clock moves to fromTime_ before time_ is reset below, so the outgoing clip
            // plays on from where it was. This also lets a state fade into itself on two separate
            // clocks.
            fromState_ = current_;
            fromTime_ = time_;
        }
        fade_ = 0.0f;
        fadeDuration_ = duration;
        fading_ = true;
    } else {
        fading_ = false;
    }
    current_ = to;
    time_ = 0.0f;
}

void Animator::Advance(float dt) {
    if (!ctrl_ || current_ < 0) return;
    if (!bound_) Bind();
    // A negative speed holds the animation still; it does not play backwards.
    dt = std::max(0.0f, dt * speed);

    // the first listed transition whose conditions hold fires; one per step
    for (const AnimTransition& t : ctrl_->Transitions()) {
        // A negative `from` matches every state. Exit times are compared with the time reached by
        // the previous step, as time_ moves on further down.
        if (t.from >= 0 && t.from != current_) continue;
        bool triggered = t.trigger < 0 || triggers_[static_cast<size_t>(t.trigger)] != 0;
        if (!triggered || (t.exitTime >= 0.0f && NormalizedTime() < t.exitTime)) continue;
        // The trigger is spent only once the exit time has passed too, so one set early waits:
        // with exitTime 0.8 on a 2 second clip it fires after 1.6 seconds.
        if (t.trigger >= 0) triggers_[static_cast<size_t>(t.trigger)] = 0;
        if (t.from < 0 && t.to == current_ && !t.toSelf) {
            if (t.trigger >= 0) break;  // asked for the state it is in: taken, nothing to do
            // Without a trigger nothing was asked for, so later transitions still get their turn.
            continue;
        }
        StartTransition(t.to, t.duration);
        break;
    }

    const auto& states = ctrl_->States();
    // current_ may have just changed, in which case the new state receives the whole step. With dt
    // 0.02 and a fade of 0.1, the first frame already shows a weight of 0.2.
    time_ += dt * states[static_cast<size_t>(current_)].speed;
    if (fading_) {
        if (fromState_ >= 0) fromTime_ += dt * states[static_cast<size_t>(fromState_)].speed;
        fade_ += dt;
    }
    Evaluate();
    if (fading_ && fade_ >= fadeDuration_) fading_ = false;
    Write();
}

void Animator::Evaluate() {
    // Sample writes just the channels its state has tracks for, so starting from rest returns the
    // others to their rest values and leaves nothing over from the last state.
    std::copy(rest_.begin(), rest_.end(), pose_.begin());
    ctrl_->Sample(current_, time_, pose_.data());
    if (!fading_) return;
    if (fromState_ >= 0) {
        std::copy(rest_.begin(), rest_.end(), from_.begin());
        ctrl_->Sample(fromState_, fromTime_, from_.data());
    } else {
        std::copy(frozen_.begin(), frozen_.end(), from_.begin());
    }
    // pose_ is both an input and the output; Blend allows this because it reads each channel
    // before writing it.
    ctrl_->Blend(from_.data(), pose_.data(), fade_ / fadeDuration_, pose_.data());
}

void Animator::Write() {
    const auto& channels = ctrl_->Channels();
    for (size_t i = 0; i < bindings_.size(); ++i) {
        GameObject* g = bindings_[i].object.Get();
        if (!g) continue;
        const AnimChannel& ch = channels[i];
        const float* v = pose_.data() + ch.offset;
        Transform* t = g->transform();
        switch (ch.property) {
            case AnimProperty::Position:
                t->localPosition = {v[0], v[1], v[2]};
                break;
            case AnimProperty::Scale:
                t->localScale = {v[0], v[1], v[2]};
                break;
            case AnimProperty::Rotation:
                // The pose stores x, y, z, w while the glm constructor takes w first.
                t->localRotation = glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
                break;
            case AnimProperty::BlendShape:
                if (SkinnedMeshRenderer* s = bindings_[i].skin.Get())
                    s->SetBlendShapeWeight(bindings_[i].blendIndex, v[0]);
                break;
        }
    }
}

}  // namespace engine
