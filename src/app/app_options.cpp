/*
 * Declares the flags with CLI11, parses the command line into AppOptions and then makes the checks
 * the library was not asked for. Plain settings are bound straight to fields of the result, while
 * the optional ones and the size go through locals and are copied once parsing has succeeded.
 * Errors are printed to stderr and end in a return code, by which time the result may be partly
 * filled.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "platform/log/log.h"

std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Vorplex: hold to run, drag to steer, grow through the gates and kick the boss."};
    std::string size = "540x960";
    // This and the locals below feed the std::optional fields, which must stay empty when a flag
    // is absent; the values are copied over at the end only for flags that were given.
    long frames = 0;
    double seconds = 0.0;
    unsigned seed = 0;
    int level = 0;
    app.add_flag("--headless", o.headless, "no window; null renderer and audio");
    auto* sz = app.add_option("--size", size, "screen size in pixels, WxH (default 540x960)");
    app.add_option("--data-dir", o.dataDir, "folder of the saved progress (prefs.json)");
    auto* fr = app.add_option("--frames", frames, "quit after N frames")->check(CLI::PositiveNumber);
    auto* sec =
        app.add_option("--seconds", seconds, "quit after S seconds of game time")->check(CLI::PositiveNumber);
    // Zero, the default, lies outside the accepted range, so a fixedDt of 0 means the flag was not
    // given.
    app.add_option("--fixed-dt", o.fixedDt, "advance the clock S seconds per frame, no pacing")
        ->check(CLI::Range(0.0001, 1.0));
    auto* sd = app.add_option("--seed", seed, "seed of the shared random generator");
    auto* lv =
        app.add_option("--level", level, "set the saved level counter first")->check(CLI::Range(1, 1000000));
    app.add_option("--scene", o.scene, "open this scene asset first (default Gameplay)");
    std::string autoplay;
    // The mode may be left out: a bare --autoplay leaves the string empty, and the field keeps its
    // default of best.
    auto* ap =
        app.add_option(
               "--autoplay", autoplay,
               "a built-in player plays and taps through screens: best (alone), worst or random (by --seed)")
            ->expected(0, 1);
    long playLevels = 0;
    auto* pl =
        app.add_option("--play-levels", playLevels, "quit once N levels have ended (their result came up)")
            ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", o.screenshot, "write the last frame as PNG at quit");
    app.add_option(
        "--photograph-levels", o.photographLevels,
        "write DIR/level_001.png ... of every level template and DIR/contact_sheet.png, then quit");
    app.add_flag("--check-layout", o.checkLayout,
                 "open every screen at phone shapes (or --size) and list what does not fit; exit 1 if any");
    app.add_option("--photograph-screens", o.photographScreens,
                   "write DIR/<W>x<H>_<nn>_<screen>.png of every screen at phone shapes (or --size) and "
                   "DIR/contact_sheet.png, then quit");
    app.add_option("--ads", o.ads, "ad network: test, none or fail")
        ->check(CLI::IsMember({"test", "none", "fail"}));
    app.add_option("--report", o.report, "write a JSON summary at quit");
    app.add_option("--log-level", o.logLevel, "information, warning or error")
        ->check(CLI::IsMember({"information", "info", "warning", "error"}));
    app.add_option("--assets", o.assetDir, "the assets folder (default: the build's)");
    app.add_option("--gl", o.gl, "graphics API: gl33 (GL 3.3 core) or es3 (GLES 3.0, as on phones)")
        ->check(CLI::IsMember({"gl33", "es3"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it is caught first; otherwise --help would end
        // as a bad flag with code 2.
        app.exit(e);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vorplex: %s\nRun 'vorplex --help' for the flags.\n", e.what());
        return 2;
    }
    std::smatch m;
    // The whole text has to match, so 540x960px fails. At most five digits a side keeps std::stoi
    // below from overflowing.
    static const std::regex kSize(R"((\d{2,5})x(\d{2,5}))");
    if (!std::regex_match(size, m, kSize)) {
        std::fprintf(stderr, "vorplex: --size: expected WxH in pixels, e.g. 540x960, got '%s'\n",
                     size.c_str());
        return 2;
    }
    o.width = std::stoi(m[1]);
    o.height = std::stoi(m[2]);
    // The pattern alone lets 50x100 or 99999x100 through; this is where they are refused.
    if (o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
        std::fprintf(stderr, "vorplex: --size: %dx%d is out of range (64 to 8192)\n", o.width, o.height);
        return 2;
    }
    static const std::regex kName(R"([A-Za-z0-9_]+)");
    if (!std::regex_match(o.scene, kName)) {
        std::fprintf(stderr, "vorplex: --scene: '%s' is not a scene name (letters, digits, _)\n",
                     o.scene.c_str());
        return 2;
    }
    // Tells an explicit --size 540x960 from the same default, which the screen tour treats
    // differently.
    o.sizeGiven = sz->count() > 0;
    if (o.checkLayout && !o.photographScreens.empty()) {
        std::fprintf(stderr, "vorplex: --check-layout and --photograph-screens are separate runs\n");
        return 2;
    }
    // An option tests true when it was on the command line, so --seed 0 still sets a seed.
    if (*fr) o.frames = frames;
    if (*sec) o.seconds = seconds;
    if (*sd) o.seed = seed;
    if (*lv) o.level = level;
    if (*pl) o.playLevels = playLevels;
    if (*ap) {
        if (!autoplay.empty() && autoplay != "best" && autoplay != "worst" && autoplay != "random") {
            std::fprintf(stderr, "vorplex: --autoplay: expected best, worst or random, got '%s'\n",
                         autoplay.c_str());
            return 2;
        }
        o.autoplay = true;
        if (!autoplay.empty()) o.autoplayMode = autoplay;
    }
    return std::nullopt;
}
