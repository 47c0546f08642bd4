#pragma once
// One walk over the active canvases that both drawing and the pointer use: every enabled Graphic
// in drawing order (canvases by sortOrder then hierarchy, each tree depth-first, parents before
// children), with its placement, the canvas groups' alpha and flags and the masks' clip rect.
#include <glm/glm.hpp>

#include <vector>

#include "platform/ui/rect_transform.h"

namespace engine {

class Graphic;
class GameObject;
class Shadow;

struct UiElement {
    Graphic* graphic = nullptr;
    UiLayout layout;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clip = false;
    glm::vec4 clipRect{0.0f};  // pixels, top-left origin
    Shadow* shadow = nullptr;
    int screenHeight = 0;

    // Canvas units of the element's frame -> screen pixels, top-left origin.
    glm::mat3 LocalToScreen() const;
};

class UiTree {
  public:
    static void Collect(int screenW, int screenH, std::vector<UiElement>& out);
    // The topmost element catching the pointer at a screen point (pixels, origin bottom-left).
    static GameObject* Raycast(const std::vector<UiElement>& elements, glm::vec2 screen);
    static std::vector<GameObject*> RaycastAll(const std::vector<UiElement>& elements, glm::vec2 screen);
};

}  // namespace engine
