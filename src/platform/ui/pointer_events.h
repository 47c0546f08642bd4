#pragma once
// The pointer as interface elements see it, and the handler interfaces any Behaviour can
// implement. UiEventSystem sends each event to the nearest object, from the one under the
// pointer up through its parents, that has an enabled Behaviour implementing the interface.
#include <glm/glm.hpp>

namespace engine {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.0f};       // pixels, origin bottom-left (as Input::MousePosition)
    glm::vec2 pressPosition{0.0f};  // where the pointer went down
    glm::vec2 delta{0.0f};          // movement since the previous frame
    int button = 0;
    GameObject* pointerCurrentRaycast = nullptr;  // topmost element under the pointer now
    GameObject* pointerPressRaycast = nullptr;    // topmost element under the pointer at the press
    GameObject* pointerPress = nullptr;           // the object that took the press
    GameObject* pointerDrag = nullptr;            // the object that takes drags
    bool dragging = false;
    bool eligibleForClick = false;  // false once a drag took the pointer away from the press
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Down and up over the same object, without a drag taking the pointer in between.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// At the press, to the object that would take a drag (a scroll view stops its inertia).
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
