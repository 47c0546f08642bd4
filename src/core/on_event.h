#pragma once
// A bus listener: called with (event, sender component or null, untyped parameter or empty).
//
// Listeners made with Bind compare equal when they call the same method on the same target, so a
// component removes its listener with a fresh one:
//   bus->AddListener(GameEvent::OnCoinChange, OnEvent::Bind(this, &GlobalCoin::OnCoinChange));
//   bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent::Bind(this, &GlobalCoin::OnCoinChange));
//
// A target that is an engine object is held weakly: once it is destroyed the listener stays
// registered (until removed) but is no longer called, since there is nothing left to call.
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "core/game_event.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class OnEvent {
  public:
    using Function = std::function<void(GameEvent, engine::Component*, std::any)>;

    // Empty: skipped by posts, dropped by EventManager::RemoveRedundancies.
    OnEvent() = default;
    // A free callable; only copies of this OnEvent compare equal to it.
    explicit OnEvent(Function fn) : fn_(fn ? std::make_shared<const Function>(std::move(fn)) : nullptr) {}

    template <class C, class Method>
    requires std::is_member_function_pointer_v<Method> &&
        std::is_invocable_v<Method, C*, GameEvent, engine::Component*, std::any>
    static OnEvent Bind(C* target, Method method) {
        static_assert(sizeof(Method) <= sizeof(MethodBytes), "member function pointer too large");
        OnEvent e;
        if (!target) return e;
        e.fn_ = std::make_shared<const Function>(
            [target, method](GameEvent type, engine::Component* sender, std::any param) {
                (target->*method)(type, sender, std::move(param));
            });
        e.target_ = target;
        if constexpr (std::is_base_of_v<engine::Object, C>) e.life_ = target->LifeToken();
        e.methodType_ = std::type_index(typeid(Method));
        std::memcpy(e.method_.data(), &method, sizeof(Method));
        return e;
    }

    // Not empty (the target, if tracked, may still be gone: see Callable).
    explicit operator bool() const { return fn_ != nullptr; }
    // Not empty and its target, if an engine object, still exists.
    bool Callable() const { return fn_ && (!life_ || life_->ptr); }

    void operator()(GameEvent type, engine::Component* sender, std::any param) const {
        if (Callable()) (*fn_)(type, sender, std::move(param));
    }

    bool operator==(const OnEvent& o) const {
        if (target_ || o.target_)
            return target_ == o.target_ && life_ == o.life_ && methodType_ == o.methodType_ &&
                   method_ == o.method_;
        return fn_ == o.fn_;
    }

  private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    std::shared_ptr<const Function> fn_;
    const void* target_ = nullptr;
    // The target's life token: tells a destroyed target from a new object at the same address.
    std::shared_ptr<engine::detail::Life> life_;
    std::type_index methodType_ = std::type_index(typeid(void));
    MethodBytes method_{};
};
