#pragma once
// The stand-in result screen until the real one arrives: says whether the level was won, shows
// the level's gems, and its continue button credits them plainly as coins, moves the level counter
// on after a win and reopens the gameplay scene. The level's report entry is written when the
// screen comes up.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class ResultContinue : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> gems;
    engine::Ref<engine::Button> continueButton;
    std::string winTitle = "LEVEL COMPLETE";
    std::string loseTitle = "LEVEL FAILED";

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;

    // Once per screen: a second tap while the reload is on its way does nothing.
    void Continue();

  private:
    bool won_ = false;
    bool done_ = false;
};
