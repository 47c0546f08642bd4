#pragma once
// Settings for a whole branch of an interface tree: its opacity, whether its buttons respond, and
// whether it catches the pointer at all. Groups nest: alphas multiply, the flags combine with
// "and", down to a group that ignores its parents.
#include "platform/engine/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
  public:
    CanvasGroup() { MarkKind<CanvasGroup>(); }
    float alpha = 1.0f;          // multiplies everything drawn on this object and below
    bool interactable = true;    // false: buttons below ignore the pointer (they still catch it)
    bool blocksRaycasts = true;  // false: the pointer passes through the whole branch
    bool ignoreParentGroups = false;

    void Visit(FieldVisitor& v) override;

    // The combined effect of every enabled group on the object and above it.
    static float AlphaOf(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool BlocksRaycasts(const GameObject* object);
};

}  // namespace engine
