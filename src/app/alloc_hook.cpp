// Replaces every global operator new and delete so the executable can count its allocations.
#include "app/alloc_hook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready for allocations made by static constructors before main.
// Relaxed order is enough because the number guards no other data.
std::atomic<uint64_t> g_count{0};

// Counts a request once, however many times the loop below retries it and even when it ends in
// bad_alloc.
void* Allocate(std::size_t size) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    for (;;) {
        // malloc(0) may return null, which would look like exhaustion here, so a zero-byte request
        // asks for one byte.
        if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler h = std::get_new_handler();
        if (!h) throw std::bad_alloc();
        // The handler may free memory, install another handler or throw; if it returns, the
        // allocation is tried again.
        h();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    // posix_memalign refuses alignments under the size of a pointer: with 8-byte pointers, a
    // request for 4 is raised to 8.
    if (a < sizeof(void*)) a = sizeof(void*);
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, a, size ? size : 1) == 0) return p;
        std::new_handler h = std::get_new_handler();
        if (!h) throw std::bad_alloc();
        h();
    }
}

// Turns the throwing path into a null result for the nothrow operators; it also catches whatever a
// new handler throws.
template <class F>
void* NoThrow(F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

namespace alloc_hook {
uint64_t Count() {
    return g_count.load(std::memory_order_relaxed);
}
}  // namespace alloc_hook

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return NoThrow([n] { return Allocate(n); });
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return NoThrow([n] { return Allocate(n); });
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return NoThrow([n, a] { return AllocateAligned(n, a); });
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return NoThrow([n, a] { return AllocateAligned(n, a); });
}

// Blocks from malloc and from posix_memalign both go back through free, so each delete below does
// the same and ignores the size and alignment it is given.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
