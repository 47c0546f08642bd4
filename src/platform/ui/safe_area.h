#pragma once
// Keeps an element inside the screen's safe area: its anchors measure the part of its parent that
// lies inside the safe area (and, with aboveBanner, above the banner advert's strip) instead of the
// whole parent. A full-screen backdrop leaves it off and still reaches under the notch; the
// buttons and read-outs on it put it on.
//   {"type": "SafeArea", "aboveBanner": true}
#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class SafeArea : public Component {
  public:
    SafeArea() { MarkKind<SafeArea>(); }
    bool aboveBanner = false;

    void Visit(FieldVisitor& v) override;

    // The parent's rect (in the parent's own frame) cut down to the safe area of a screen of that
    // size, from the screen's insets and banner.
    UiRect Inside(const UiLayout& parent, int screenW, int screenH) const;
};

}  // namespace engine
