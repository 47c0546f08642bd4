#pragma once
// A pressable element: a click (press and release over it) calls the onClick listeners while it
// is interactable and no canvas group above it says otherwise. Its target graphic (by default
// the Image on the same object) is tinted by state at once, without a fade.
//   button->onClick.AddListener([] { ... });
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace engine {

class Graphic;

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    UiEvent<> onClick;
    // Called before the listeners of every click any button takes: the game's one tap sound.
    static inline void (*onAnyClick)() = nullptr;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    // Its own flag, and every canvas group above it allows interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    Graphic* TargetGraphic() const;
    // The tint for the current state.
    glm::vec4 StateColor() const;

  private:
    void ApplyTint();
    bool pressed_ = false;
};

}  // namespace engine
