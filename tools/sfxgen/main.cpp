// sfxgen: synthesises the game's sound effects as 16-bit mono 44.1 kHz WAV files, and its music
// loop (music.wav) at 22.05 kHz.
//   sfxgen <output-dir> [--png]   writes <key>.wav (and with --png a <key>.png picture) per effect
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "effects.h"
#include "music.h"
#include "preview_png.h"
#include "wav_file.h"

// Renders the effects one at a time, writing a WAV, an optional picture and a line of length and
// loudness for each, then renders the music loop to music.wav. The first failed write ends the run
// with status 1, leaving the files already written in place. The music gets no picture even with
// --png, since the spectrogram's frequency scale is computed from RATE.
int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound effects as WAV files"};
    std::string outDir;
    bool png = false;
    app.add_option("output-dir", outDir, "folder for <key>.wav")->required();
    app.add_flag("--png", png, "also write <key>.png: waveform and spectrogram");
    CLI11_PARSE(app, argc, argv);

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: %s: cannot create folder (%s)\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const sfx::Effect& effect : sfx::Effects()) {
        const sfx::Samples samples = effect.make();
        const std::string base = (std::filesystem::path(outDir) / effect.key).string();
        if (!sfx::WriteWav(base + ".wav", samples)) {
            std::fprintf(stderr, "sfxgen: %s.wav: cannot write\n", base.c_str());
            return 1;
        }
        if (png && !sfx::WritePreviewPng(base + ".png", samples)) {
            std::fprintf(stderr, "sfxgen: %s.png: cannot write\n", base.c_str());
            return 1;
        }
        // RMS is the mean square in decibels, hence 10 rather than 20 times the logarithm. The
        // 1e-20 keeps the logarithm finite, so silence prints -200.0, and the minimum divisor of 1
        // covers an empty clip.
        double sum = 0.0;
        for (float v : samples)
            sum += static_cast<double>(v) * v;
        std::printf(
            "%-10s %.3f s  rms %.1f dBFS\n", effect.key.c_str(),
            static_cast<double>(samples.size()) / sfx::RATE,
            10.0 * std::log10(sum / static_cast<double>(std::max<std::size_t>(1, samples.size())) + 1e-20));
    }
    const sfx::Samples music = sfx::Music();
    const std::string musicFile = (std::filesystem::path(outDir) / "music.wav").string();
    // The rate must be passed here: with the default RATE the loop would play twice as fast and an
    // octave high.
    if (!sfx::WriteWav(musicFile, music, sfx::MUSIC_RATE)) {
        std::fprintf(stderr, "sfxgen: %s: cannot write\n", musicFile.c_str());
        return 1;
    }
    std::printf("%-10s %.3f s  loop\n", "music", static_cast<double>(music.size()) / sfx::MUSIC_RATE);
    return 0;
}
