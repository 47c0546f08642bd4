/*
 * Turns a clip into an 800 by 480 RGB picture held in one byte buffer, which is then saved as a
 * PNG. The waveform is painted into the top 160 rows and the spectrogram into the 320 below, both
 * stretching the whole clip over the full width, so a column shows the same moment in each. Every
 * spectrogram column runs its own windowed FFT and colours its rows by level in decibels.
 */
#include "preview_png.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace sfx {
namespace {
constexpr int WIDTH = 800, WAVE_HEIGHT = 160, SPEC_HEIGHT = 320, HEIGHT = WAVE_HEIGHT + SPEC_HEIGHT;
constexpr int FFT_SIZE = 2048;
constexpr double LOW_HZ = 40.0, HIGH_HZ = 20000.0;
constexpr double FLOOR_DB = -100.0;

using Complex = std::complex<double>;
using Image = std::vector<std::uint8_t>;

void SetPixel(Image& img, int x, int y, std::array<std::uint8_t, 3> rgb) {
    const std::size_t at = (static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)) * 3;
    std::copy(rgb.begin(), rgb.end(), img.begin() + static_cast<std::ptrdiff_t>(at));
}

// In-place radix-2 FFT; a picture tool does not justify a dependency.
void Fft(std::vector<Complex>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order, with j counting as the mirror image of i: for n = 8,
    // entry 1 (001) trades with entry 4 (100). The i < j test swaps each pair once; a second swap
    // would undo the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges neighbouring transforms of len / 2 into ones of len, which works in place because of
    // the reordering above.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const Complex w = std::polar(1.0, -2.0 * PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            Complex wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Black -> purple -> orange -> pale yellow, for 0..1.
std::array<std::uint8_t, 3> Heat(double x) {
    static constexpr double stops[][3] = {
        {0, 0, 4}, {80, 18, 123}, {190, 55, 82}, {250, 140, 10}, {252, 255, 164}};
    // Four segments join the five stops. An input of 0.625 becomes 2.5, halfway between stops 2
    // and 3, giving (220, 97, 46). Capping i at 3 lets 1.0 land on the last stop without reading
    // past it.
    x = std::clamp(x, 0.0, 1.0) * 4.0;
    const int i = std::min(3, static_cast<int>(x));
    const double f = x - i;
    std::array<std::uint8_t, 3> c{};
    for (int k = 0; k < 3; ++k)
        c[k] = static_cast<std::uint8_t>(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f);
    return c;
}

void DrawWave(Image& img, const Samples& s) {
    const int mid = WAVE_HEIGHT / 2;
    for (int x = 0; x < WIDTH; ++x) {
        // Each column takes at least one sample, so clips shorter than 800 samples repeat some
        // instead of leaving gaps.
        const std::size_t from = s.size() * x / WIDTH, to = std::max(from + 1, s.size() * (x + 1) / WIDTH);
        // Starting both at zero ties the bar to the midline even when all the column's samples
        // have one sign.
        float lo = 0.0f, hi = 0.0f;
        for (std::size_t i = from; i < std::min(to, s.size()); ++i)
            lo = std::min(lo, s[i]), hi = std::max(hi, s[i]);
        const int top = mid - static_cast<int>(hi * (mid - 2)),
                  bottom = mid - static_cast<int>(lo * (mid - 2));
        for (int y = 0; y < WAVE_HEIGHT; ++y) {
            const bool full = y == 1 || y == WAVE_HEIGHT - 2;  // the 0 dBFS rails
            if (y >= top && y <= bottom)
                SetPixel(img, x, y, {90, 200, 255});
            else if (y == mid || full)
                SetPixel(img, x, y, {70, 70, 70});
        }
    }
}

void DrawSpectrogram(Image& img, const Samples& s) {
    std::vector<Complex> frame(FFT_SIZE);
    for (int x = 0; x < WIDTH; ++x) {
        const double centre = (x + 0.5) * static_cast<double>(s.size()) / WIDTH;
        for (int n = 0; n < FFT_SIZE; ++n) {
            // The frame is centred on the column's moment; positions before the start or after the
            // end of the clip count as silence.
            const long i = static_cast<long>(centre) - FFT_SIZE / 2 + n;
            const double v =
                (i >= 0 && i < static_cast<long>(s.size())) ? s[static_cast<std::size_t>(i)] : 0.0;
            frame[static_cast<std::size_t>(n)] = v * (0.5 - 0.5 * std::cos(2.0 * PI * n / (FFT_SIZE - 1)));
        }
        Fft(frame);
        for (int row = 0; row < SPEC_HEIGHT; ++row) {
            // Rows on a log-frequency scale: musical intervals look the same height everywhere.
            const double f0 =
                LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, static_cast<double>(SPEC_HEIGHT - 1 - row) / SPEC_HEIGHT);
            const double f1 =
                LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, static_cast<double>(SPEC_HEIGHT - row) / SPEC_HEIGHT);
            // Low rows are narrower than a bin, so several share one: the bottom row reads bin 1
            // alone, while the top row covers bins 910 to 928. Taking the strongest bin keeps a
            // thin tone visible in a wide row.
            const int b0 = static_cast<int>(f0 * FFT_SIZE / RATE);
            const int b1 = std::max(b0, static_cast<int>(f1 * FFT_SIZE / RATE));
            double power = 0.0;
            for (int b = b0; b <= b1 && b < FFT_SIZE / 2; ++b)
                power = std::max(power, std::norm(frame[b]));
            // Hann window gain is N/4 for a full-scale sine.
            const double db = 10.0 * std::log10(power / (FFT_SIZE * FFT_SIZE / 16.0) + 1e-20);
            // Maps -100 dB to 0 and 0 dB to 1, so -50 dB gives 0.5; Heat clamps whatever falls
            // outside.
            SetPixel(img, x, WAVE_HEIGHT + row, Heat((db - FLOOR_DB) / -FLOOR_DB));
        }
    }
}
}  // namespace

bool WritePreviewPng(const std::string& path, const Samples& samples) {
    Image img(static_cast<std::size_t>(WIDTH) * HEIGHT * 3, 0);
    DrawWave(img, samples);
    DrawSpectrogram(img, samples);
    return stbi_write_png(path.c_str(), WIDTH, HEIGHT, 3, img.data(), WIDTH * 3) != 0;
}

}  // namespace sfx
