/*
 * Collects input events in a locked queue and, once per frame, folds them into the state that the
 * getters read. Push takes the mutex, but the getters and Latch touch the folded state without it,
 * so they belong on one thread. A scripted event reaches the current frame only if ScriptedInput's
 * BeginFrame runs before InputSystem's.
 */
#include "platform/input/input.h"
#include "platform/engine/runtime.h"

#include <array>
#include <mutex>
#include <vector>

namespace engine {
namespace {
struct State {
    std::mutex mutex;
    std::vector<InputEvent> queue;
    std::vector<InputEvent> latched;  // swapped with the queue each frame; both keep their capacity
    bool held = false, down = false, up = false;
    glm::vec2 pos{0.0f};
    // Key::Count only sizes these arrays and is not a valid index.
    std::array<bool, static_cast<size_t>(Key::Count)> keys{}, keysDown{};
};
// Built on first use, so it is ready even for calls made during static initialisation.
State& S() {
    static State s;
    return s;
}
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] { Input::Reset(); }), true);
}  // namespace

bool Input::GetMouseButton(int button) {
    return button == 0 && S().held;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().down;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().up;
}
glm::vec2 Input::MousePosition() {
    return S().pos;
}
bool Input::GetKey(Key k) {
    return S().keys[static_cast<size_t>(k)];
}
bool Input::GetKeyDown(Key k) {
    return S().keysDown[static_cast<size_t>(k)];
}

void Input::Push(const InputEvent& e) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().queue.push_back(e);
}

void Input::Latch() {
    State& s = S();
    std::vector<InputEvent>& events = s.latched;
    // Emptied before the swap, or last frame's events would return to the queue and replay.
    events.clear();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        events.swap(s.queue);
    }
    s.down = s.up = false;
    s.keysDown.fill(false);
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::PointerDown:
                s.pos = e.position;
                // A repeated down while held raises no new edge. Down and up within one frame
                // leave both edges set and held false, so a quick tap is still seen.
                if (!s.held) s.down = true;
                s.held = true;
                break;
            case InputEvent::PointerUp:
                s.pos = e.position;
                if (s.held) s.up = true;
                s.held = false;
                break;
            case InputEvent::PointerMove:
                s.pos = e.position;
                break;
            case InputEvent::KeyDown:
                // Key repeat while held gives no further edge.
                if (!s.keys[static_cast<size_t>(e.key)]) s.keysDown[static_cast<size_t>(e.key)] = true;
                s.keys[static_cast<size_t>(e.key)] = true;
                break;
            case InputEvent::KeyUp:
                s.keys[static_cast<size_t>(e.key)] = false;
                break;
        }
    }
}

// Position and queued events stay. With held cleared, the later release of this press raises no up
// edge.
void Input::ConsumePointer() {
    State& s = S();
    s.held = s.down = s.up = false;
}

void Input::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.clear();
    s.held = s.down = s.up = false;
    s.pos = glm::vec2(0.0f);
    s.keys.fill(false);
    s.keysDown.fill(false);
}

void InputSystem::BeginFrame() {
    Input::Latch();
}

void ScriptedInput::BeginFrame() {
    // Counted before comparing, so the first call is frame 1.
    ++frame_;
    for (const Timed& t : script_)
        if (t.frame == frame_) Input::Push(t.e);
}

}  // namespace engine
