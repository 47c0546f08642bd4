#pragma once
// Sends the pointer to interface elements. Each frame, after the input latch (add it to the
// runtime after the InputSystem), it finds the topmost element under the pointer across all
// active canvases and sends press, release, click and drag events to the handlers of that
// element or its parents (pointer_events.h).
//
// Rules: a click needs the press and the release over the same click handler; a drag begins
// once the pointer has moved dragThreshold pixels from the press, and then the press is
// cancelled (released without a click) unless the pressed object takes the drag itself, so
// dragging a scroll view never clicks the item under the finger. Elements in a group that does
// not block raycasts are transparent to the pointer.
#include <glm/glm.hpp>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_tree.h"

namespace engine {

class UiEventSystem : public FrameSystem {
  public:
    UiEventSystem();
    ~UiEventSystem() override;

    // The last one made, or none.
    static UiEventSystem* Current();
    // The pointer is over an element that catches it (gameplay ignores such taps). Without an
    // event system it raycasts now.
    static bool PointerOverUi();
    // The topmost element at a screen point (pixels, origin bottom-left), from a fresh walk.
    static GameObject* RaycastAt(glm::vec2 screen);

    void BeginFrame() override;
    // Re-walk the canvases and redo this frame's raycast (ForceUpdateCanvases calls it).
    void Refresh();

    // The press started over an element (a tap that began on a button stays the button's).
    bool PressStartedOverUi() const { return pressOverUi_; }
    GameObject* CurrentRaycast() const { return hover_.Get(); }
    const PointerEventData& Pointer() const { return data_; }

    // Movement before a press turns into a drag; scaled up on dense screens (160 dpi = 1).
    float dragThreshold = 10.0f;
    float DragThresholdPixels() const;

  private:
    void Process();

    std::vector<UiElement> elements_;
    PointerEventData data_;
    Ref<GameObject> hover_;
    Ref<GameObject> pressRaycast_;
    Ref<GameObject> press_;
    Ref<GameObject> clickTarget_;
    Ref<GameObject> drag_;
    bool pressed_ = false;
    bool pressOverUi_ = false;
    bool overUi_ = false;
    glm::vec2 lastPosition_{0.0f};
};

}  // namespace engine
