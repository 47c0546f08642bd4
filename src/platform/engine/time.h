#pragma once
// Game time, unscaled time and real time, all advanced by the frame loop from one clock.
#include <memory>

namespace engine {

// Real seconds since some start; tests and reproducible runs inject their own.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() = 0;
};

class SystemClock : public Clock {
  public:
    double Now() override;
};

// Moves only when told: tests, and --fixed-dt runs (which advance it once per frame).
class ManualClock : public Clock {
  public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 0.0;
};

class Time {
  public:
    static float DeltaTime() { return s.deltaTime; }
    static float SmoothDeltaTime() { return s.smoothDeltaTime; }
    static float UnscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float FixedDeltaTime() { return s.fixedDeltaTime; }
    static double GameTime() { return s.time; }  // scaled, paused while the app is
    static double UnscaledTime() { return s.unscaledTime; }
    static double RealtimeSinceStartup();
    static float TimeScale() { return s.timeScale; }
    static void SetTimeScale(float scale) { s.timeScale = scale < 0.0f ? 0.0f : scale; }
    static int TargetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s.targetFrameRate = fps; }
    static long FrameCount() { return s.frameCount; }
    static bool InFixedStep() { return s.inFixedStep; }

    struct State {
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        float timeScale = 1.0f;
        int targetFrameRate = -1;
        long frameCount = 0;
        bool inFixedStep = false;
        double startReal = 0.0;
        Clock* clock = nullptr;
    };
    static State s;  // owned by the frame loop
};

}  // namespace engine
