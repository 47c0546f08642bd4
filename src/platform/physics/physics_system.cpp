#include "platform/physics/physics_system.h"

#include <memory>

#include "platform/engine/fixed_list.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

namespace engine {

namespace {
PhysicsSystem* g_current = nullptr;
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] { g_current = nullptr; }), true);

template <class List>
void Deliver(const List& targets, const Ref<Collider>& other, TriggerEventType type) {
    for (const Ref<Behaviour>& ref : targets) {
        Behaviour* b = ref.Get();
        Collider* o = other.Get();
        if (!o) return;
        if (!b || !b->IsActiveAndEnabled()) continue;
        if (type == TriggerEventType::Enter)
            b->OnTriggerEnter(*o);
        else
            b->OnTriggerExit(*o);
    }
}

// Handlers may destroy or disable anything; each call checks its receiver is still there. The
// receivers are held in place (an object with more behaviours than that is rare enough for a list).
void Send(GameObject* receiver, const Ref<Collider>& other, TriggerEventType type) {
    if (!receiver) return;
    constexpr size_t IN_PLACE = 16;
    FixedList<Ref<Behaviour>, IN_PLACE> targets;
    std::vector<Ref<Behaviour>> many;
    for (const auto& c : receiver->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled()) {
            if (targets.size() < IN_PLACE) {
                targets.push_back(b);
            } else {
                if (many.empty()) many.assign(targets.begin(), targets.end());
                many.emplace_back(b);
            }
        }
    if (many.empty())
        Deliver(targets, other, type);
    else
        Deliver(many, other, type);
}
}  // namespace

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() {
    if (g_current == this) g_current = nullptr;
}

PhysicsSystem& PhysicsSystem::Get() {
    if (!g_current) {
        auto sys = std::make_shared<PhysicsSystem>();
        g_current = sys.get();
        Runtime::Get().AddSystem(std::move(sys));
    }
    return *g_current;
}

PhysicsSystem* PhysicsSystem::Current() {
    return g_current;
}

void PhysicsSystem::Register(Collider* c) {
    if (c->registryIndex_ >= 0) return;
    c->registryIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
}

void PhysicsSystem::Unregister(Collider* c) {
    if (c->registryIndex_ < 0) return;
    auto i = static_cast<size_t>(c->registryIndex_);
    colliders_[i] = colliders_.back();
    colliders_[i]->registryIndex_ = static_cast<int>(i);
    colliders_.pop_back();
    c->registryIndex_ = -1;
}

void PhysicsSystem::SyncColliders() {
    for (Collider* c : colliders_)
        c->SyncToWorld();  // world calls only: the list holds still
}

void PhysicsSystem::FixedStep(float dt) {
    SyncColliders();
    world_.Step(dt);
    for (Collider* c : colliders_)
        if (c->IsDynamic() && !c->Id().IsNone()) c->WriteBackTransform();
    DispatchTriggerEvents();
}

void PhysicsSystem::DispatchTriggerEvents() {
    if (dispatching_) return;
    dispatching_ = true;
    // Handlers that cause more events (disabling a collider, moving a character) get them sent
    // in the next round; the cap stops two handlers that toggle each other.
    for (int round = 0; round < 16; ++round) {
        std::vector<TriggerEvent> events = world_.TakeTriggerEvents();
        if (events.empty()) break;
        for (const TriggerEvent& e : events) {
            // A destroyed collider's id is stale by now and names no one: its events are dropped.
            Ref<Collider> trigger = static_cast<Collider*>(world_.UserData(e.trigger));
            Ref<Collider> other = static_cast<Collider*>(world_.UserData(e.other));
            if (!trigger || !other) continue;
            Send(trigger->gameObject(), other, e.type);
            if (trigger && other) Send(other->gameObject(), trigger, e.type);
        }
    }
    dispatching_ = false;
}

}  // namespace engine
