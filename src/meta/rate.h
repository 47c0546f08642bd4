#pragma once
// The star-rating prompt on level 8: comes back each time that level's screen starts until the
// player presses rate. Four stars or more send the player to the store page; fewer are thanked.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class Rate : public engine::Behaviour {
  public:
    static inline const std::string RATE_SHOWED_KEY = "RATE_SHOWED_KEY";
    static constexpr int RATE_LEVEL = 8;

    engine::Ref<engine::GameObject> starGroup;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Button> rateButton;
    engine::Ref<engine::Button> closeButton;  // optional: away without rating, back next time
    int result = 0;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;

    void OnStarClick(int index);
    void OnRateClick();
    // Hides the prompt and keeps nothing: it comes back when the level's screen starts again.
    void OnCloseClick();
    // The game's store page, as the rate-app link opens it; the platform opens it only in a run
    // with a viewer (never headless nor under the built-in player).
    static std::string StoreAddress();
};
