#pragma once
// Single instance that keeps the first copy: a copy arriving later (with a reloaded scene)
// destroys its own object. Main thread only; no lock, no shut-down state.
//
// Derived types that override OnCreate() call SingletonDontDestroy<T>::OnCreate() first.
#include <string>

#include "core/singleton.h"
#include "platform/engine/component.h"
#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"

template <class T>
class SingletonDontDestroy : public engine::Behaviour {
  public:
    static T* Instance() {
        RegisterReset();
        if (!_instance) _instance = engine::FindObjectOfType<T>();
        if (!_instance) {
            engine::GameObject* go = engine::GameObject::Create(ReadableTypeName(typeid(T)));
            _instance = go->template AddComponent<T>();
        }
        return _instance.Get();
    }

    void OnCreate() override {
        T* self = static_cast<T*>(this);
        if (_instance && _instance.Get() != self) {
            engine::Destroy(gameObject());
            return;
        }
        _instance = self;
        engine::DontDestroyOnLoad(gameObject());
    }

  protected:
    SingletonDontDestroy() { RegisterReset(); }

  private:
    static void RegisterReset() {
        static const bool registered [[maybe_unused]] =
            (engine::Runtime::OnReset([] { _instance.Reset(); }), true);
    }

    static inline engine::Ref<T> _instance;
};
