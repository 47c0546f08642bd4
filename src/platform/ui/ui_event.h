#pragma once
// A list of C++ callbacks an interface element calls (a button's click, a scroll view's move).
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener fn) {
        if (fn) listeners_.push_back(std::move(fn));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // A listener may add or remove listeners: the call goes to the list as it was.
    void Invoke(Args... args) const {
        std::vector<Listener> now = listeners_;
        for (const Listener& fn : now)
            fn(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
