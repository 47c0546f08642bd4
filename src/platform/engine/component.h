#pragma once
// Components and behaviours: what scene objects are made of, and the moments the engine
// tells them about (see runtime.h for the frame order).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/field_visitor.h"
#include "platform/engine/object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
class Coroutine;
struct CoroutineState;

namespace detail {
uint64_t NextKindBit();  // one bit per kind, 64 at most
}
template <class T>
uint64_t KindBit() {
    static const uint64_t bit = detail::NextKindBit();
    return bit;
}

class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // Registered type name, as scene files spell it.
    const char* TypeName() const;

    // The field list: serves loading, cloning and dumping.
    virtual void Visit(FieldVisitor&) {}

    // Once, when the object is first active (or at once when added to an active object).
    virtual void OnCreate() {}
    // Once, at the end of the frame the component or its object was destroyed in.
    virtual void OnDestroy() {}

    template <class T>
    T* GetComponent() const;

    bool IsCreated() const { return created_; }
    bool IsDestroyed() const override;

    // Type tests for the per-frame walks without dynamic_cast: a type they look for marks its
    // objects in its constructor (MarkKind<Itself>()), and IsKind<T>() is one bit test.
    template <class T>
    bool IsKind() const {
        return (kinds_ & KindBit<T>()) != 0;
    }

  protected:
    template <class T>
    void MarkKind() {
        kinds_ |= KindBit<T>();
    }

  private:
    friend class GameObject;
    friend class Runtime;
    uint64_t kinds_ = 0;
    GameObject* gameObject_ = nullptr;
    bool created_ = false;
    bool destroyed_ = false;        // removed from its object
    bool destroyQueued_ = false;    // Destroy() was called on the component itself
    bool destroyNotified_ = false;  // OnDestroy has run
};

class Behaviour : public Component {
  public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnSceneLoaded(Scene&) {}

    // Routines that wait across frames; they stop when the object is deactivated or destroyed.
    void StartCoroutine(Coroutine routine);
    void StopAllCoroutines();
    // Delayed calls by name, on game time.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

  private:
    friend class Runtime;
    friend class GameObject;
    bool enabled_ = true;
    bool live_ = false;     // OnEnable delivered and OnDisable not yet
    bool started_ = false;  // OnStart has run
    int listIndex_ = -1;    // slot in the runtime's dispatch list, -1 when out of it
    // The frame (fixed step) of the last call: one call per phase, however often it is re-enabled.
    long updateFrame_ = -1;
    long lateFrame_ = -1;
    long fixedStep_ = -1;
};

}  // namespace engine
