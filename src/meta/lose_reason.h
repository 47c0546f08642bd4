#pragma once
// Why a lost level was lost, on the result screen: cut by a cutter, or the size that gave out,
// as the level's outcome recorded it. The texts are screen data; the text keeps what the screen
// says when the reason is unknown.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Text;
}
struct LevelLoss;

class LoseReason : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> text;
    std::string tooSmall = "Too small!";  // its height gave out
    std::string tooThin = "Too thin!";    // its girth gave out
    std::string cut = "Cut!";             // a cutter took the last of its height

    // The reason for a loss, with the type of the last thing that cost the body size (or null);
    // empty when no size gave out.
    const std::string& For(const LevelLoss& loss, const char* lastCost) const;

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
};
