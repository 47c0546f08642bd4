/*
 * Sample-by-sample building blocks for synthesis, and a last pass over the whole clip. The
 * oscillator and filters carry state between calls, so samples go through in time order and each
 * voice needs its own object. Finish comes last because its gain depends on the final peak.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

Samples Silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * RATE + 0.5), 0.0f);
}

// Wrapping by a full turn keeps sin(k * phase) continuous only for whole k; other ratios need
// their own oscillator.
double Oscillator::Step(double hz) {
    const double p = phase_;
    phase_ = std::fmod(phase_ + 2.0 * PI * hz / RATE, 2.0 * PI);
    return p;
}

Svf::Out Svf::Process(float x, double cutoffHz, double q) {
    // tan grows without bound towards RATE / 2, so the cutoff stops at 19845 Hz.
    const double g = std::tan(PI * std::clamp(cutoffHz, 10.0, RATE * 0.45) / RATE);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

float OnePoleLowPass::Process(float x, double cutoffHz) {
    const double a = 1.0 - std::exp(-2.0 * PI * cutoffHz / RATE);
    y_ += a * (x - y_);
    return static_cast<float>(y_);
}

double Glide(double from, double to, double t) {
    // Both ends must be nonzero with the same sign; 450 to 4200 passes about 1375 halfway, the
    // geometric mean.
    return from * std::pow(to / from, std::clamp(t, 0.0, 1.0));
}

double Attack(double t, double seconds) {
    // Also keeps a zero length from dividing by zero below.
    if (t >= seconds) return 1.0;
    const double s = std::sin(0.5 * PI * t / seconds);
    return s * s;
}

void Finish(Samples& s, double fadeInSeconds, double fadeOutSeconds) {
    if (s.empty()) return;
    // One-pole DC blocker near 20 Hz: a click-free start and end need a zero mean.
    const double r = std::exp(-2.0 * PI * 20.0 / RATE);
    double px = 0.0, py = 0.0;
    for (float& v : s) {
        const double y = v - px + r * py;
        px = v;
        py = y;
        v = static_cast<float>(y);
    }
    const auto fade = [](double x) { return 0.5 - 0.5 * std::cos(PI * std::clamp(x, 0.0, 1.0)); };
    const double n = static_cast<double>(s.size());
    // At least one sample each, so the fade divisions stay finite.
    const double in = std::max(1.0, fadeInSeconds * RATE), out = std::max(1.0, fadeOutSeconds * RATE);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double fromEnd = n - 1.0 - static_cast<double>(i);
        s[i] = static_cast<float>(s[i] * fade(static_cast<double>(i) / in) * fade(fromEnd / out));
    }
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    // A silent clip has no peak to divide by.
    if (peak <= 0.0f) return;
    const float gain = static_cast<float>(std::pow(10.0, -1.0 / 20.0)) / peak;
    for (float& v : s)
        v *= gain;
}

}  // namespace sfx
