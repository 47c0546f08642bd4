#pragma once
// Building blocks for synthesised sound: seeded noise, oscillators, a state-variable filter,
// envelopes and the finishing pass every clip goes through.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace sfx {

inline constexpr int RATE = 44100;
inline constexpr double PI = 3.14159265358979323846;

using Samples = std::vector<float>;

// Silence of the given length.
Samples Silence(double seconds);
inline double TimeOf(std::size_t i) {
    return static_cast<double>(i) / RATE;
}

// Uniform white noise in [-1, 1). Uses the engine's raw output only: std distributions differ
// between standard libraries, and the clips must be the same on every build machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : gen_(seed) {}
    float Next() { return static_cast<float>(gen_() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    float Uniform01() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

  private:
    std::mt19937 gen_;
};

// Phase accumulator, so the pitch can move without clicks.
class Oscillator {
  public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}
    // Advances by one sample at this frequency and returns the phase before the step, in radians.
    double Step(double hz);
    float Sine(double hz) { return static_cast<float>(std::sin(Step(hz))); }

  private:
    double phase_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps every sample.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out Process(float x, double cutoffHz, double q);

  private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

class OnePoleLowPass {
  public:
    float Process(float x, double cutoffHz);

  private:
    double y_ = 0.0;
};

// Exponential glide from `from` to `to` as t goes 0 -> 1 (clamped): even steps in pitch.
double Glide(double from, double to, double t);
// Smooth 0 -> 1 ramp over `seconds`, starting at t = 0.
double Attack(double t, double seconds);
inline double Decay(double t, double tau) {
    return std::exp(-t / tau);
}

// Removes DC, fades in and out (raised cosine) and scales the peak to -1 dBFS.
void Finish(Samples& s, double fadeInSeconds, double fadeOutSeconds);

}  // namespace sfx
