#pragma once
// The authoring chain as a file operation (tools/roadtool): loads a scene or prefab file with the
// engine's loader, runs Road.ValidateLevelPart (and, if asked, picks a theme) on every Road in it,
// and writes the segments' new local placements and the themes back into the file's own text.
// Only those values change: every other byte, key order and formatting included, stays as it was.
#include <string>
#include <vector>

namespace RoadCreator {

struct ChainOptions {
    enum class Theme { Keep, Random, Fixed };
    Theme themeMode = Theme::Keep;
    int theme = 0;  // Fixed: an EnvironmentTheme value
};

struct ChainedRoad {
    std::string path;  // the Road's object path
    int segments = 0;
    int placed = 0;                  // segments whose position or rotation changed
    std::vector<std::string> moved;  // their object paths ("/Level/Road/Segment2")
    int theme = 0;
    bool themeChanged = false;
};

struct ChainResult {
    bool ok = false;
    bool changed = false;  // text differs from the input
    std::string text;      // the file after chaining; the input when not ok
    std::vector<ChainedRoad> roads;
    std::vector<std::string> errors;  // also logged, one line each, naming file, object and field
    std::vector<std::string> notes;
};

// fileName names the file in messages ("Scenes/RoadDemo.json"); prefabs the file includes load from
// engine::Assets::Root().
ChainResult ChainRoadText(const std::string& text, const std::string& fileName, const ChainOptions& options);

// Reads path and chains it; with write, a changed result replaces the file through a temporary file
// in the same folder and a rename, so the file is never left half written.
ChainResult ChainRoadFile(const std::string& path, const std::string& fileName, const ChainOptions& options,
                          bool write);

}  // namespace RoadCreator
