#include "music.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sfx {
namespace {

constexpr double BEAT = 0.625;  // 96 beats a minute
constexpr double BAR = 4.0 * BEAT;
constexpr int BARS = 4;

double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Every note is written modulo the loop's length, so tails ringing past the end sound again at
// the start and the seam cannot be heard.
class Loop {
  public:
    explicit Loop(double seconds) : s_(static_cast<std::size_t>(seconds * MUSIC_RATE), 0.0f) {}

    template <class Voice>
    void Add(double start, double length, Voice voice) {
        const auto first = static_cast<std::size_t>(start * MUSIC_RATE);
        const auto count = static_cast<std::size_t>(length * MUSIC_RATE);
        for (std::size_t i = 0; i < count; ++i)
            s_[(first + i) % s_.size()] += static_cast<float>(voice(static_cast<double>(i) / MUSIC_RATE));
    }
    Samples Take() { return std::move(s_); }

  private:
    Samples s_;
};

double Sine(double hz, double t) {
    return std::sin(2.0 * PI * hz * t);
}

}  // namespace

Samples Music() {
    // C, A minor, F, G: an easy-going major loop; voicings kept close around middle C.
    struct Chord {
        int root;
        std::array<int, 4> tones;
    };
    constexpr std::array<Chord, BARS> chords{{
        {36, {60, 64, 67, 71}},
        {33, {57, 60, 64, 67}},
        {29, {57, 60, 65, 69}},
        {31, {59, 62, 67, 71}},
    }};
    Loop loop(BARS * BAR);
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& c = chords[bar];
        const double t0 = bar * BAR;
        // Pad: slow swell, held to the bar line, fading under the next chord.
        for (int tone : c.tones) {
            const double hz = Hz(tone);
            loop.Add(t0, BAR + 0.8, [hz](double t) {
                const double env = Attack(t, 0.5) * std::clamp((BAR + 0.8 - t) / 0.8, 0.0, 1.0);
                const double wobble = 1.0 + 0.002 * std::sin(2.0 * PI * 0.4 * t);
                return 0.07 * env *
                       (Sine(hz * wobble, t) + 0.5 * Sine(hz * 1.003, t) + 0.12 * Sine(2.0 * hz, t));
            });
        }
        // Bass on beats one and three.
        for (int beat : {0, 2}) {
            const double hz = Hz(c.root + 12);
            loop.Add(t0 + beat * BEAT, 2.0 * BEAT, [hz](double t) {
                const double env =
                    Attack(t, 0.01) * Decay(t, 0.45) * std::clamp((2.0 * BEAT - t) / 0.1, 0.0, 1.0);
                return 0.22 * env * (Sine(hz, t) + 0.2 * Sine(2.0 * hz, t));
            });
        }
        // Bell arpeggio in eighths, up and back down the chord an octave higher.
        constexpr std::array<int, 8> order{0, 1, 2, 3, 2, 1, 2, 1};
        for (int step = 0; step < 8; ++step) {
            const double hz = Hz(c.tones[order[step]] + 12);
            const double amp = step % 2 == 0 ? 0.09 : 0.06;
            loop.Add(t0 + step * BEAT / 2.0, 1.2, [hz, amp](double t) {
                const double env = Attack(t, 0.004) * Decay(t, 0.28) * std::clamp((1.2 - t) / 0.2, 0.0, 1.0);
                return amp * env * (Sine(hz, t) + 0.25 * Sine(2.0 * hz, t) * Decay(t, 0.1));
            });
        }
    }
    Samples s = loop.Take();
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    // Quiet at the source too: -6 dBFS peaks, far under the effects' -1.
    const float gain = peak > 0.0f ? 0.5f / peak : 0.0f;
    for (float& v : s)
        v *= gain;
    return s;
}

}  // namespace sfx
