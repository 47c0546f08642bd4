#pragma once
// The runner's size as a number over its head: height and girth together in hundredths, the
// units the gates count in, so a "+20" gate adds 20 to it. Kept inside the top of the view when
// the body grows past it, and turned as the camera. The text is rebuilt only when the number
// changes.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace engine {
class TextMesh;
}
class PlayerLoader;

class SizeLabel : public engine::Behaviour {
  public:
    engine::Ref<PlayerLoader> runner;     // whose body it reads
    engine::Ref<engine::TextMesh> label;  // on this object or a child
    float above = 0.9f;                   // units over the top of the head
    float topMargin = 0.2f;               // fraction of the view's height it keeps from the top
    float depth = 4.0f;                   // distance in front of the camera it is drawn at

    // Tall + Weight in hundredths, rounded.
    static int SizeNumber(float tall, float weight);

    void Visit(engine::FieldVisitor& v) override;
    void OnLateUpdate() override;

  private:
    int shown_ = -1;
    char text_[16] = {};
};
