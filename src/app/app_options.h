#pragma once
// The executable's flags, parsed and checked.
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    int width = 540;
    int height = 960;
    std::string dataDir;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<long> playLevels;
    double fixedDt = 0.0;
    std::optional<unsigned> seed;
    std::optional<int> level;
    std::string scene = "Gameplay";
    bool autoplay = false;
    std::string autoplayMode = "best";  // --autoplay MODE: best, worst (into penalties) or random
    std::string screenshot;
    std::string photographLevels;   // --photograph-levels DIR
    bool checkLayout = false;       // --check-layout
    std::string photographScreens;  // --photograph-screens DIR
    bool sizeGiven = false;         // --size was on the command line
    std::string ads = "test";
    std::string report;
    std::string logLevel = "information";
    std::string assetDir;
    std::string gl = "gl33";  // or "es3": the phone's GLES 3.0 path
};

// Returns the exit code to stop with (0 for --help, 2 for bad flags), or nothing to go on.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out);
