/*
 * Ties components to their object and passes behaviours' requests on to the Runtime. Coroutines
 * and delayed calls are handed over with the behaviour's pointer; a change of the enabled flag is
 * handed over only when the object is active and the component already created.
 */
#include "platform/engine/component.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_registry.h"

namespace engine {

uint64_t detail::NextKindBit() {
    static std::atomic<int> next{0};
    // fetch_add returns the old value, so the first kind gets bit 0 and the 64th bit 63. One more
    // would shift past the width of uint64_t.
    int n = next.fetch_add(1);
    if (n >= 64) {
        std::fprintf(stderr, "engine: more than 64 component kinds\n");
        std::abort();
    }
    return uint64_t{1} << n;
}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

bool Component::IsDestroyed() const {
    return destroyQueued_ || destroyed_ || (gameObject_ && gameObject_->IsDestroyed());
}

const char* Component::TypeName() const {
    // typeid on the dereferenced pointer gives the most derived type, not Component.
    const ComponentType* t = TypeRegistry::Find(typeid(*this));
    return t ? t->name.c_str() : "Component";
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, so nothing is lost by returning: GameObject::Announce reads it
    // when the object becomes active.
    if (!gameObject() || !gameObject()->ActiveInHierarchy() || !IsCreated() || IsDestroyed()) return;
    if (on)
        Runtime::Get().Activate(this);
    else
        Runtime::Get().Deactivate(this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->ActiveInHierarchy() && !IsDestroyed();
}

void Behaviour::StartCoroutine(Coroutine routine) {
    Runtime::Get().StartRoutine(this, std::move(routine));
}
void Behaviour::StopAllCoroutines() {
    Runtime::Get().StopRoutines(this);
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    Runtime::Get().AddInvoke(this, name, Time::GameTime() + delay, std::move(fn));
}
void Behaviour::CancelInvoke(const std::string& name) {
    Runtime::Get().CancelInvokes(this, &name);
}
void Behaviour::CancelInvoke() {
    Runtime::Get().CancelInvokes(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& name) const {
    return Runtime::Get().HasInvoke(this, name);
}

}  // namespace engine
