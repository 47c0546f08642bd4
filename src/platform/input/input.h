#pragma once
// Pointer and keys as the game reads them, latched once per frame. The left mouse button and
// the first touch are one primary pointer. Events come from the window (SDL) or from a script
// (tests, bots), through the same queue.
#include <glm/glm.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/runtime.h"

namespace engine {

enum class Key { Space, Escape, Left, Right, Up, Down, Return, F1, Count };

struct InputEvent {
    enum Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp } kind;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left (as screen-to-world expects)
    Key key = Key::Space;
};

class Input {
  public:
    static bool GetMouseButton(int button = 0);      // held
    static bool GetMouseButtonDown(int button = 0);  // went down this frame
    static bool GetMouseButtonUp(int button = 0);    // went up this frame
    static glm::vec2 MousePosition();
    static int TouchCount() { return GetMouseButton(0) ? 1 : 0; }
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);

    // Queue an event for the next frame's latch (window events, scripted input).
    static void Push(const InputEvent& e);
    // Called by the frame loop at the start of each frame.
    static void Latch();
    // A layer over the game (a full-screen advert) takes this frame's pointer: nothing below sees
    // it held, pressed or released. Call after the latch.
    static void ConsumePointer();
    static void Reset();
};

// Drives the frame's input latch; added to the runtime by the executable and by tests.
class InputSystem : public FrameSystem {
  public:
    void BeginFrame() override;
};

// Timed input for tests and bots: events at game frames relative to its start.
class ScriptedInput : public FrameSystem {
  public:
    void At(long frame, InputEvent e) { script_.push_back({frame, e}); }
    void Press(long frame, glm::vec2 pos) { At(frame, {InputEvent::PointerDown, pos}); }
    void Move(long frame, glm::vec2 pos) { At(frame, {InputEvent::PointerMove, pos}); }
    void Release(long frame, glm::vec2 pos) { At(frame, {InputEvent::PointerUp, pos}); }
    void BeginFrame() override;

  private:
    struct Timed {
        long frame;
        InputEvent e;
    };
    std::vector<Timed> script_;
    long frame_ = 0;
};

}  // namespace engine
