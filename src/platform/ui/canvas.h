#pragma once
// The root of an interface tree, drawn in screen space over the 3D scene. Layout happens in
// canvas units scaled from a reference resolution: a canvas is always about 1080 x 1920 units
// whatever the phone, blended between fitting the width and the height (matchWidthOrHeight 0
// keeps the width at 1080 units, 1 keeps the height at 1920; 0.5, the default, splits the
// difference on a log scale so tall phones and tablets both keep their layout readable), or, with
// expand, the reference rect always fits whole.
// Several canvases stack by sortOrder, then by hierarchy order: the later one draws on top
// and receives the pointer first. A Canvas below another canvas is part of the outer tree.
#include <glm/glm.hpp>

#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Canvas : public Behaviour {
  public:
    Canvas() { MarkKind<Canvas>(); }
    int sortOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    // Instead: the smaller of the two fits, so the whole reference rect fits on any screen and
    // the canvas grows past it along the longer side (tall phones get height, tablets width).
    bool expand = false;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    float ScaleFactorFor(int screenW, int screenH) const;
    // The canvas in canvas units for the current screen.
    glm::vec2 Size() const;
    // The placement of the canvas object itself: the whole screen, pivot in the middle.
    UiLayout RootLayout(int screenW, int screenH) const;
    // No canvas above it: it lays out and draws its own tree.
    bool IsRootCanvas() const;

    // Enabled root canvases on active objects, bottom first, into out (its capacity kept).
    static void RootCanvases(std::vector<Canvas*>& out);
    // Layout reads are always current; this rebuilds the drawing and pointer lists now, for
    // code that changed the tree and wants the next raycast to see it within the frame.
    static void ForceUpdateCanvases();
};

}  // namespace engine
