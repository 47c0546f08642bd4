#pragma once
// The built-in player of --autoplay: holds the primary pointer and drags it, through the same
// input queue a finger uses, so that the runner heads for the bonus gates and pickups ahead and
// keeps clear of penalties and obstacles (the worst player does the opposite, to show that a level
// can be lost; the random player takes one gate of each pair at random, by the shared seeded
// generator, and heeds only some of the pickups and obstacles, as a careless player would).
// It never jumps by itself. When a screen that ends a level is up (the result, the
// reward skin), it lets go of the runner and, after a look, taps one of the screen's buttons (a seeded
// weighted choice: collect plainly or five-fold, now and then skip the level; claim or skip a skin), as a
// finger would; a screen still up after a tap gets another.
//
// A frame system, added before the input latch: what it decides from the last frame is latched
// in this one. It looks for the runner only while it has none, and for the track objects when
// the runner or the loaded scenes change, so a steady frame allocates nothing.
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "meta/rate.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"

namespace engine {
class GameObject;
}
class PlayerController;

enum class AutoplayMode { Best, Worst, Random };

// "best", "worst" or "random"; anything else is Best.
AutoplayMode AutoplayModeNamed(std::string_view name);

class AutoplayBot : public engine::FrameSystem {
  public:
    explicit AutoplayBot(AutoplayMode mode = AutoplayMode::Best);
    void BeginFrame() override;

    // What the bot makes of a track object: > 0 to run through, < 0 to avoid, 0 to ignore; its
    // half width sideways in halfWidth.
    static float Value(const engine::GameObject& object, float& halfWidth);

  private:
    struct Target {
        engine::Ref<engine::GameObject> object;
        float value = 0.0f;
        float halfWidth = 1.0f;
        bool gate = false;  // a calculation gate: random mode picks among those side by side
    };
    void FindRunner();
    // Taps through a screen that ends a level; true while one is up.
    bool TapThroughScreens();
    // Opens the shop at a level's start when a skin is affordable; true while it is at it.
    bool VisitShop();
    void FindTargets();
    // Random mode: one gate of each pair wanted, the other shunned; some other targets unseen.
    void ChooseAtRandom();
    void Collect(engine::GameObject& g);
    // The sideways position (the controller's frame) worth heading for now.
    float ChooseX(const PlayerController& pc) const;
    // The pointer x that puts the controller's sideways goal at x.
    float PointerXFor(const PlayerController& pc, float x) const;

    AutoplayMode mode_;
    engine::Ref<PlayerController> controller_;
    engine::Ref<Rate> rate_;     // the rating prompt of the level, when there is one
    double screenSince_ = -1.0;  // game time the current screen was first seen; < 0: none
    int tapStep_ = 0;            // 0: none, 1: finger down on the button, 2: lifted
    std::vector<Target> targets_;
    struct Near {
        float x = 0.0f;      // world x
        float reach = 0.0f;  // a line this close sideways meets it
        float score = 0.0f;  // what meeting it is worth now
    };
    mutable std::vector<Near> near_;  // ChooseX's scratch, reserved once
    int sceneCount_ = -1;
    long nextSearch_ = 0;
    bool pressed_ = false;
    int shopTap_ = 0;  // 0: none, 1: finger down on the shop button, 2: lifted, waiting
    double shopWaitUntil_ = 0.0;
    double shopLookSince_ = -1.0;  // game time the shop button was first looked for this level
    int shopVisitLevel_ = -1;      // the level whose start already looked in the shop
    int shopTriesLevel_ = -1;      // the level the taps on the shop button are counted for
    int shopTries_ = 0;
    glm::vec2 pointer_{0.0f};
};
