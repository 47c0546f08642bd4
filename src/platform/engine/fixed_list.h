#pragma once
// A list of at most N values stored in place: for per-frame scratch whose size has a known bound
// (the pieces of a fill, the cells of a sliced sprite), so building it never touches the heap.
// push_back beyond N is a caller's bug: it is dropped (and asserts in debug builds).
#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>

namespace engine {

template <class T, size_t N>
class FixedList {
  public:
    FixedList() = default;
    FixedList(std::initializer_list<T> values) {
        for (const T& v : values)
            push_back(v);
    }

    void push_back(const T& v) {
        assert(size_ < N);
        if (size_ < N) items_[size_++] = v;
    }
    void pop_back() {
        if (size_ > 0) --size_;
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    static constexpr size_t capacity() { return N; }

    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    T& back() { return items_[size_ - 1]; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

  private:
    std::array<T, N> items_{};
    size_t size_ = 0;
};

}  // namespace engine
