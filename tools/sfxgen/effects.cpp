#include "effects.h"

#include <algorithm>
#include <cmath>

// [SECTION] shared voices
// [SECTION] recipes, in the game's order
// [SECTION] table

namespace sfx {
namespace {

// [SECTION] shared voices

// A decaying sine partial added into `s` from `start` seconds on.
void AddPartial(Samples& s, double start, double hz, double amp, double tau, double attack = 0.002) {
    Oscillator osc;
    const std::size_t first = static_cast<std::size_t>(start * RATE);
    for (std::size_t i = first; i < s.size(); ++i) {
        const double t = TimeOf(i - first);
        const double env = amp * Attack(t, attack) * Decay(t, tau);
        if (t > attack && env < 1e-5) break;
        s[i] += static_cast<float>(env * std::sin(osc.Step(hz)));
    }
}

// A bell-like chime note: a few bright, harmonic partials, the higher ones dying first.
void AddChime(Samples& s, double start, double hz, double tau) {
    AddPartial(s, start, hz, 1.0, tau);
    AddPartial(s, start, hz * 2.0, 0.38, tau * 0.45);
    AddPartial(s, start, hz * 3.01, 0.16, tau * 0.22);
}

// A held note for the jingles: band-limited additive wave with a pluck-then-sustain envelope.
struct NoteShape {
    double attack = 0.006, decayTau = 0.18, sustain = 0.45, release = 0.08;
    int harmonics = 7;
    double rolloff = 1.4;    // harmonic k has amplitude 1 / k^rolloff
    bool oddOnly = false;    // hollow, square-like
    double vibratoHz = 0.0;  // vibrato depth 0.5 %, fading in
    double sagCents = 0.0;   // pitch bend down over the note
};

void AddNote(Samples& s, double start, double length, double hz, double amp, const NoteShape& shape) {
    const std::size_t first = static_cast<std::size_t>(start * RATE);
    const std::size_t count = static_cast<std::size_t>((length + shape.release) * RATE);
    Oscillator osc;
    for (std::size_t i = first; i < std::min(s.size(), first + count); ++i) {
        const double t = TimeOf(i - first);
        double env =
            Attack(t, shape.attack) * (shape.sustain + (1.0 - shape.sustain) * Decay(t, shape.decayTau));
        if (t > length) env *= std::max(0.0, 1.0 - (t - length) / shape.release);
        double f = hz * std::pow(2.0, -shape.sagCents / 1200.0 * std::min(1.0, t / length));
        if (shape.vibratoHz > 0.0)
            f *= 1.0 + 0.005 * Attack(t, 0.25) * std::sin(2.0 * PI * shape.vibratoHz * t);
        const double phase = osc.Step(f);
        double v = 0.0;
        for (int k = 1; k <= shape.harmonics; k += shape.oddOnly ? 2 : 1) {
            if (f * k > RATE * 0.45) break;
            v += std::sin(phase * k) / std::pow(k, shape.rolloff);
        }
        s[i] += static_cast<float>(amp * env * v);
    }
}

// [SECTION] recipes, in the game's order

// Rising whoosh: a band of noise sweeping up, with a pitch rising under it.
Samples Jump() {
    Samples s = Silence(0.32);
    Noise noise(101);
    Svf band;
    Oscillator tone;
    const double len = TimeOf(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i), u = t / len;
        const double env = Attack(t, 0.04) * std::pow(1.0 - u, 1.6);
        const float whoosh = band.Process(noise.Next(), Glide(450.0, 4200.0, u), 4.0).band;
        const double phase = tone.Step(Glide(240.0, 780.0, t / 0.22));
        const double voice = (std::sin(phase) + 0.25 * std::sin(2.0 * phase)) * Decay(t, 0.11);
        s[i] = static_cast<float>(env * (1.6 * whoosh + 0.5 * voice));
    }
    Finish(s, 0.003, 0.03);
    return s;
}

// Low thud: a sine dropping from a punchy 200 Hz to 55 Hz, a little overdriven, with a click.
Samples Punch() {
    Samples s = Silence(0.28);
    Noise noise(202);
    OnePoleLowPass clickTone;
    Svf smack;
    Oscillator body;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double hz = 55.0 + 145.0 * Decay(t, 0.035);
        const double thud = std::tanh(2.5 * std::sin(body.Step(hz))) / std::tanh(2.5) * Decay(t, 0.085);
        const float n = noise.Next();
        const double click = clickTone.Process(n, 3000.0) * Decay(t, 0.006) * 1.2;
        const double slap = smack.Process(n, 900.0, 1.0).band * Decay(t, 0.02) * 0.9;
        s[i] = static_cast<float>(thud * Attack(t, 0.001) + click + slap);
    }
    Finish(s, 0.0005, 0.03);
    return s;
}

// Pop: a short sine whose pitch shoots up as it fades, like a bursting bubble.
Samples Bubble() {
    Samples s = Silence(0.13);
    Oscillator osc;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double phase = osc.Step(Glide(380.0, 1500.0, std::pow(t / 0.08, 0.7)));
        const double env = Attack(t, 0.003) * Decay(t, 0.032);
        s[i] = static_cast<float>(env * (std::sin(phase) + 0.12 * std::sin(2.0 * phase)));
    }
    Finish(s, 0.001, 0.015);
    return s;
}

// Metallic hit: inharmonic struck-bar partials over a bright noise crack and a short low body.
Samples Hit() {
    Samples s = Silence(0.36);
    struct Mode {
        double hz, amp, tau;
    };
    for (const Mode& m : {Mode{420.0, 1.0, 0.11}, Mode{1133.0, 0.7, 0.08}, Mode{1787.0, 0.5, 0.06},
                          Mode{2634.0, 0.35, 0.045}, Mode{3418.0, 0.25, 0.03}})
        AddPartial(s, 0.0, m.hz, m.amp * 0.5, m.tau, 0.0008);
    Noise noise(303);
    Svf crack;
    Oscillator body;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        s[i] += static_cast<float>(crack.Process(noise.Next(), 2200.0, 0.8).high * Decay(t, 0.012) * 1.1);
        s[i] += static_cast<float>(std::sin(body.Step(70.0 + 80.0 * Decay(t, 0.02))) * Decay(t, 0.04) * 0.6);
    }
    Finish(s, 0.0005, 0.04);
    return s;
}

// Explosion: a crackling noise burst whose low-pass closes from bright to a long low rumble.
Samples Explosion() {
    Samples s = Silence(1.1);
    Noise noise(404);
    Svf blast, rumbleFilter;
    Oscillator boom;
    double crackle = 0.0;
    const double len = TimeOf(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        // Sparse sharp crackles, thinning out as the blast dies.
        if (noise.Uniform01() < 60.0 * Decay(t, 0.25) / RATE) crackle = (noise.Next() > 0 ? 1.0 : -1.0) * 1.2;
        crackle *= 0.985;
        const float n = noise.Next();
        const double cutoff = 90.0 + 5500.0 * Decay(t, 0.16);
        const double burst = blast.Process(static_cast<float>(n + crackle), cutoff, 0.75).low * Decay(t, 0.3);
        const double rumble = rumbleFilter.Process(n, 160.0, 0.9).low * 2.2 * Decay(t, 0.45);
        const double low = std::sin(boom.Step(32.0 + 30.0 * Decay(t, 0.12))) * Decay(t, 0.28) * 0.55;
        const double tail = std::pow(1.0 - t / len, 1.5);
        // Soft saturation: a blast should sound dense and loud, not be set by its loudest crackle.
        s[i] = static_cast<float>(std::tanh(3.0 * Attack(t, 0.004) * tail * (burst + rumble + low)));
    }
    Finish(s, 0.002, 0.08);
    return s;
}

// Ripping cloth: band-passed noise chopped into a dense, uneven train of tiny crackles.
Samples Tearing() {
    Samples s = Silence(0.55);
    Noise noise(505);
    Svf band;
    double grain = 0.0, untilNext = 0.0;
    const double len = TimeOf(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i), u = t / len;
        // Fibres snap at uneven intervals around 5 ms, faster in the middle of the tear.
        untilNext -= 1.0 / RATE;
        if (untilNext <= 0.0) {
            grain = 0.35 + 0.65 * noise.Uniform01();
            untilNext = (0.002 + 0.008 * noise.Uniform01()) * (1.4 - std::sin(PI * u));
        }
        grain *= std::exp(-1.0 / (0.0025 * RATE));
        const double am = 0.12 + grain * (0.75 + 0.25 * std::sin(2.0 * PI * 31.0 * t));
        const double filtered = band.Process(noise.Next(), Glide(1700.0, 3300.0, u), 1.3).band;
        const double env = Attack(t, 0.03) * std::pow(std::sin(PI * std::min(1.0, u * 1.05)), 0.6);
        s[i] = static_cast<float>(env * am * filtered);
    }
    Finish(s, 0.003, 0.03);
    return s;
}

// Pickup chime: a quick C major arpeggio up, C6 E6 G6, on bright bell partials.
Samples Collect() {
    Samples s = Silence(0.62);
    AddChime(s, 0.0, 1046.5, 0.16);
    AddChime(s, 0.065, 1318.5, 0.16);
    AddChime(s, 0.13, 1568.0, 0.26);
    Finish(s, 0.001, 0.04);
    return s;
}

// Wooden knock: a few fast-dying low modes and a dull click, all low-passed.
Samples Block() {
    Samples s = Silence(0.2);
    Noise noise(606);
    OnePoleLowPass clickTone, dull;
    Oscillator m1, m2, m3;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double f = 185.0 + 30.0 * Decay(t, 0.008);
        double v = std::sin(m1.Step(f)) * Decay(t, 0.045) +
                   0.55 * std::sin(m2.Step(f * 2.71)) * Decay(t, 0.022) +
                   0.25 * std::sin(m3.Step(f * 5.2)) * Decay(t, 0.011);
        v = v * Attack(t, 0.0008) + clickTone.Process(noise.Next(), 1500.0) * Decay(t, 0.004) * 2.0;
        s[i] = dull.Process(static_cast<float>(v), 2400.0);
    }
    Finish(s, 0.0005, 0.03);
    return s;
}

// Victory: C5 E5 G5 up to a held C6 over an E5-G5 chord, bright and square-ish.
Samples Win() {
    Samples s = Silence(1.2);
    NoteShape lead{
        .decayTau = 0.12, .sustain = 0.5, .release = 0.05, .harmonics = 9, .rolloff = 1.3, .oddOnly = true};
    AddNote(s, 0.00, 0.10, 523.25, 0.5, lead);
    AddNote(s, 0.11, 0.10, 659.25, 0.5, lead);
    AddNote(s, 0.22, 0.10, 783.99, 0.5, lead);
    NoteShape held = lead;
    held.decayTau = 0.3;
    held.sustain = 0.35;
    held.release = 0.25;
    held.vibratoHz = 5.5;
    AddNote(s, 0.33, 0.6, 1046.5, 0.5, held);
    NoteShape pad{
        .attack = 0.02, .decayTau = 0.4, .sustain = 0.3, .release = 0.25, .harmonics = 4, .rolloff = 2.0};
    AddNote(s, 0.33, 0.6, 659.25, 0.22, pad);
    AddNote(s, 0.33, 0.6, 783.99, 0.22, pad);
    AddNote(s, 0.33, 0.6, 523.25 / 2.0, 0.25, pad);
    Finish(s, 0.002, 0.04);
    return s;
}

// Defeat: G4 Eb4 D4 falling to a long, sagging C4 with vibrato: a soft, dull, minor "wah wah".
Samples Lose() {
    Samples s = Silence(1.25);
    NoteShape wah{
        .attack = 0.03, .decayTau = 0.2, .sustain = 0.6, .release = 0.06, .harmonics = 8, .rolloff = 1.7};
    AddNote(s, 0.00, 0.2, 392.00, 0.6, wah);
    AddNote(s, 0.25, 0.2, 311.13, 0.6, wah);
    AddNote(s, 0.50, 0.2, 293.66, 0.6, wah);
    NoteShape last = wah;
    last.decayTau = 0.5;
    last.sustain = 0.4;
    last.release = 0.2;
    last.vibratoHz = 4.5;
    last.sagCents = 60.0;
    AddNote(s, 0.75, 0.28, 261.63, 0.65, last);
    // A closing low-pass takes the edge off and makes each note bloom and fade like a muted horn.
    Svf muted;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double inNote = std::fmod(std::min(t, 0.75), 0.25) + std::max(0.0, t - 0.75) * 0.4;
        s[i] = muted.Process(s[i], 500.0 + 1600.0 * Attack(inNote, 0.05) * Decay(inNote, 0.15), 1.2).low;
    }
    Finish(s, 0.003, 0.05);
    return s;
}

// Button tap: a short, soft wooden tick, a high partial over a quick low knock, so a hundred taps
// never tire the ear.
Samples Tap() {
    Samples s = Silence(0.06);
    AddPartial(s, 0.0, 1850.0, 0.45, 0.008, 0.0005);
    AddPartial(s, 0.0, 620.0, 0.6, 0.014, 0.0008);
    Finish(s, 0.0005, 0.01);
    return s;
}

}  // namespace

// [SECTION] table

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"jump-02", Jump},
        {"punch", Punch},
        {"bubble", Bubble},
        {"hit-03", Hit},
        {"explosion", Explosion},
        {"tearing", Tearing},
        {"collect", Collect},
        {"block", Block},
        {"win", Win},
        {"lose", Lose},
        {"tap", Tap},
    };
    return effects;
}

}  // namespace sfx
