/*
 * Numbers objects from an atomic counter and clears their shared life token on destruction,
 * emptying handles.
 */
#include "platform/engine/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : life_(std::make_shared<detail::Life>()), id_(g_nextId++) {
    life_->ptr = this;
}

Object::~Object() {
    life_->ptr = nullptr;
}

}  // namespace engine
