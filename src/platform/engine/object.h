#pragma once
// Base of everything that lives in a scene, and the weak handles that point at it.
// A handle reads as empty once its object is destroyed: never a dangling pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class GameObject;

namespace detail {
struct Life {
    Object* ptr = nullptr;
};
}  // namespace detail

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return id_; }
    // Destroy() was called on it (or on what it sits on): it gets no more handler calls and is
    // not drawn, though handles still reach it until it is freed at the end of the frame.
    virtual bool IsDestroyed() const { return false; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

  private:
    std::shared_ptr<detail::Life> life_;
    uint64_t id_;
};

// How a reference field finds its target type on an object (used by loaders and cloning).
struct RefType {
    const char* name;
    Object* (*fromGameObject)(GameObject*);  // the object itself, or its component of the type
    bool (*matches)(Object*);
};

class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(Object* o) { SetObject(o); }
    Object* GetObject() const { return life_ ? life_->ptr : nullptr; }
    void SetObject(Object* o) { life_ = o ? o->LifeToken() : nullptr; }
    void Reset() { life_.reset(); }
    bool operator==(const RefBase& o) const { return GetObject() == o.GetObject(); }

  private:
    std::shared_ptr<detail::Life> life_;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p) {}  // NOLINT: implicit on purpose, like a pointer
    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }  // NOLINT
    Ref& operator=(T* p) {
        SetObject(p);
        return *this;
    }
};

// An ordered list of weak references of one type, loadable as a field.
template <class T>
class RefList {
  public:
    std::vector<RefBase> items;
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    T* operator[](size_t i) const { return static_cast<T*>(items[i].GetObject()); }
    void push_back(T* p) { items.emplace_back(p); }
    void clear() { items.clear(); }
    void resize(size_t n) { items.resize(n); }
    void set(size_t i, T* p) { items[i].SetObject(p); }
};

}  // namespace engine
