#pragma once
// The one owner of a level's end. The runner's pieces only report: the body when its death
// sequence first runs (`Player::deathReport`), the finish line when its finale reaches its end
// (`FinishLine::finaleReport`); the crossing is the finish line's static `Finished`. The first
// report decides the level, once: a death before the finale's end loses it, a finale that ends
// with the runner alive wins it. Deciding opens the Result screen; later reports change nothing.
//
// The gameplay root adds one to itself, so every level played has its owner.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Player;

enum class Outcome { Playing, Won, Lost };

// How a lost level was lost: which size gave out (both can), and whether the runner had crossed
// the finish line before.
struct LevelLoss {
    bool tooShort = false;
    bool tooThin = false;
    bool crossed = false;
};

class LevelOutcome : public engine::Behaviour {
  public:
    // The level in play, or the last one until the next starts (the result screen reads it).
    static inline Outcome outcome = Outcome::Playing;
    static inline LevelLoss loss;  // empty unless lost
    static bool Won() { return outcome == Outcome::Won; }

    static LevelOutcome* Instance() { return instance_.Get(); }

    // The reports.
    void Died(const Player& body);
    void FinaleEnded(const Player* body);

    void OnCreate() override;
    void OnDestroy() override;

  private:
    void Decide(Outcome o);

    static inline engine::Ref<LevelOutcome> instance_;
};
