#pragma once
// Moments when game time runs slow: a short hit-stop when the runner crashes into a bomb, a
// barrier or a cutter, and a slow motion as the boss is kicked. Both set the time scale and put
// it back after a span of real (unscaled) time; everything that counts game time (the finale's
// waits and tweens) simply takes longer in real time and keeps its game-time timings.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class TimeWarp : public engine::Behaviour {
  public:
    float hitStopTime = 0.07f;  // seconds of real time
    float hitStopScale = 0.05f;
    float slowMotionTime = 0.6f;  // seconds of real time
    float slowMotionScale = 0.25f;

    static TimeWarp* Instance() { return instance_.Get(); }
    void HitStop() { Warp(hitStopScale, hitStopTime); }
    void SlowMotion() { Warp(slowMotionScale, slowMotionTime); }
    // Replaces a warp under way; time scale 1 once it is over.
    void Warp(float scale, float seconds);
    bool Warping() const { return left_ > 0.0f; }

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

  private:
    void End();

    static inline engine::Ref<TimeWarp> instance_;
    float left_ = 0.0f;
    float scale_ = 1.0f;
};
