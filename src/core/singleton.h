#pragma once
// Single-instance manager base: `T::Instance()` finds a T placed in a loaded scene, or creates one
// on its own object that survives scene loads. Once a T has been destroyed, or the application has
// quit, the type is shut down for the rest of the run and Instance() reads empty (with a warning).
//
//   class EventManager : public Singleton<EventManager> { ... };
//   if (auto* bus = EventManager::Instance()) bus->PostNotification(...);
//
// A manager that handles quit itself overrides OnApplicationQuit(); leaving out the call to
// Singleton<T>::OnApplicationQuit() keeps its type usable after quit (Profile saves there).
// Destruction always shuts the type down; managers hook it through OnManagerDestroy().
#include <atomic>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/engine/component.h"
#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/log/log.h"

// "EventManager" for EventManager: the C++ name of a type, for messages and object names.
std::string ReadableTypeName(const std::type_info& type);

template <class T>
class Singleton : public engine::Behaviour {
  public:
    static T* Instance() {
        RegisterReset();
        if (m_ShuttingDown) {
            engine::Log::Warning("[Singleton] Instance '" + ReadableTypeName(typeid(T)) +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        // Recursive, as a C# lock is: T's own creation may ask for Instance and then finds itself.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Instance) m_Instance = engine::FindObjectOfType<T>();
        if (!m_Instance) {
            engine::GameObject* go = engine::GameObject::Create();
            T* created = go->template AddComponent<T>();
            m_Instance = created;
            go->SetName(ReadableTypeName(typeid(T)) + " (Singleton)");
            engine::DontDestroyOnLoad(go);
        }
        return m_Instance.Get();
    }

    static bool IsShuttingDown() { return m_ShuttingDown; }

    void OnApplicationQuit() override { m_ShuttingDown = true; }
    void OnDestroy() final {
        m_ShuttingDown = true;
        OnManagerDestroy();
    }

  protected:
    Singleton() { RegisterReset(); }
    virtual void OnManagerDestroy() {}

  private:
    static void RegisterReset() {
        // Each runtime (each test) starts with no instance and the type not shut down.
        static const bool registered [[maybe_unused]] = (engine::Runtime::OnReset([] {
                                                             m_Instance.Reset();
                                                             m_ShuttingDown = false;
                                                         }),
                                                         true);
    }

    static inline engine::Ref<T> m_Instance;
    static inline std::atomic<bool> m_ShuttingDown{false};
    static inline std::recursive_mutex m_Lock;
};
