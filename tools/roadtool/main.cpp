// roadtool: authoring help for level roads.
//   roadtool chain <scene-or-prefab.json> [--theme random|N] [--seed N] [--assets DIR] [--check]
// Puts every segment of every Road at the end of the one before, facing along its outgoing
// direction, and writes the new positions and rotations (and the theme) into the file itself;
// nothing else in the file changes. Exit status: 0 done, 1 bad file or arguments (nothing written),
// 2 with --check when the file is not chained yet.
//   roadtool check [FILES...] [--assets DIR]
// Checks level templates (default: every file in the assets folder's Levels/) with the check the
// game runs on each template it loads (RoadCreator::CheckLevel; README.md lists what it asks).
// Exit status 1 on any problem.
//   roadtool calc tall|weight VALUE STRING
// What a gate carrying STRING does to a runner whose size is VALUE: prints the new value and exits
// 0, or writes the evaluation error to stderr and exits 1.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "level/level_check.h"
#include "platform/engine/assets.h"
#include "platform/engine/random.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "road/road_chain.h"
#include "runner/calculation.h"

namespace fs = std::filesystem;

namespace {

// The assets folder a file belongs to: the nearest folder above it that holds Scenes, Prefabs or
// Levels, so the prefabs it includes are found as the game finds them.
fs::path FindAssetsRoot(const fs::path& file) {
    for (fs::path dir = file.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        for (const char* sub : {"Scenes", "Prefabs", "Levels"})
            if (fs::is_directory(dir / sub)) return dir;
        if (dir == dir.parent_path()) break;
    }
    return file.parent_path();
}

bool ParseTheme(const std::string& text, RoadCreator::ChainOptions& options) {
    if (text.empty()) return true;
    if (text == "random") {
        options.themeMode = RoadCreator::ChainOptions::Theme::Random;
        return true;
    }
    try {
        size_t used = 0;
        options.theme = std::stoi(text, &used);
        options.themeMode = RoadCreator::ChainOptions::Theme::Fixed;
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Read by hand, not by CLI11: calculation strings such as -20 would read as options.
int Calc(int argc, char** argv) {
    const char* usage = "usage: roadtool calc tall|weight VALUE STRING\n";
    if (argc != 5 || (std::strcmp(argv[2], "tall") != 0 && std::strcmp(argv[2], "weight") != 0)) {
        std::fputs(usage, argc == 3 && std::strcmp(argv[2], "--help") == 0 ? stdout : stderr);
        return argc == 3 && std::strcmp(argv[2], "--help") == 0 ? 0 : 1;
    }
    float value = 0;
    const char* text = argv[3];
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end) {
        std::fprintf(stderr, "roadtool: calc: VALUE: expected a number, got '%s'\n", text);
        return 1;
    }
    const bool tall = std::strcmp(argv[2], "tall") == 0;
    const CalculationResult result =
        tall ? CalculateTallValue(value, argv[4]) : CalculateWeightValue(value, argv[4]);
    if (!result.value) {
        std::fprintf(stderr, "roadtool: calc: %s\n", result.error.c_str());
        return 1;
    }
    char out[32];
    *std::to_chars(out, out + sizeof out - 1, *result.value).ptr = '\0';  // shortest that reads back
    std::printf("%s\n", out);
    return 0;
}

// The asset path the game would name a file by ("Levels/Level01"); empty outside root.
std::string AssetPathOf(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    const fs::path relative = fs::relative(file, root, ec);
    if (ec || relative.empty() || *relative.begin() == ".." || relative.extension() != ".json") return {};
    return relative.parent_path().empty() ? relative.stem().generic_string()
                                          : (relative.parent_path() / relative.stem()).generic_string();
}

int Check(const std::vector<std::string>& files, const std::string& assets) {
    std::error_code ec;
    std::vector<fs::path> paths;
    fs::path root = assets.empty() ? fs::path() : fs::absolute(assets, ec);
    if (files.empty()) {
        if (root.empty()) root = fs::absolute("assets", ec);
        const fs::path levels = root / "Levels";
        if (!fs::is_directory(levels, ec)) {
            std::fprintf(stderr,
                         "roadtool: check: %s: no Levels folder (run from the repository, or give "
                         "--assets DIR)\n",
                         root.string().c_str());
            return 1;
        }
        for (const auto& entry : fs::directory_iterator(levels, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        if (paths.empty()) {
            std::fprintf(stderr, "roadtool: check: %s: no level files\n", levels.string().c_str());
            return 1;
        }
    } else {
        for (const std::string& f : files)
            paths.push_back(fs::absolute(f, ec));
    }

    engine::ManualClock clock;
    engine::RuntimeOptions ro;
    ro.headless = true;
    ro.clock = &clock;
    engine::Runtime runtime(ro);
    int bad = 0;
    size_t problems = 0;
    for (const fs::path& path : paths) {
        const fs::path base = root.empty() ? FindAssetsRoot(path) : root;
        const std::string assetPath = AssetPathOf(path, base);
        if (!fs::is_regular_file(path, ec) || assetPath.empty()) {
            std::fprintf(stderr, "roadtool: check: %s: not a .json file inside the assets folder %s\n",
                         path.string().c_str(), base.string().c_str());
            ++bad;
            ++problems;
            continue;
        }
        engine::Assets::SetRoot(base.string());
        const RoadCreator::LevelCheck result = RoadCreator::CheckLevel(assetPath);
        if (result.ok()) {
            std::printf("%s.json: ok\n", assetPath.c_str());
            continue;
        }
        ++bad;
        problems += result.errors.size();
        std::printf("%s.json: %zu problem%s\n", assetPath.c_str(), result.errors.size(),
                    result.errors.size() == 1 ? "" : "s");
    }
    if (bad) {
        std::fprintf(stderr, "roadtool: check: %d of %zu file%s failed (%zu problem%s above)\n", bad,
                     paths.size(), paths.size() == 1 ? "" : "s", problems, problems == 1 ? "" : "s");
        return 1;
    }
    std::printf("%zu level%s checked\n", paths.size(), paths.size() == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "calc") == 0) return Calc(argc, argv);
    CLI::App app{"Authoring help for level roads"};
    app.require_subcommand(1);
    CLI::App* chain =
        app.add_subcommand("chain", "place each Road's segments end to end, in the file itself");
    std::string file, theme, assets;
    unsigned seed = 0;
    bool check = false;
    chain->add_option("file", file, "scene or prefab JSON file")->required();
    chain->add_option("--theme", theme, "random (any theme but Water), or a theme number 0 to 4");
    chain->add_option("--seed", seed, "seed for --theme random (default: a fresh one)");
    chain->add_option("--assets", assets, "the assets folder (default: the one the file lies in)");
    chain->add_flag("--check", check, "write nothing; exit 2 if the file is not chained yet");
    app.add_subcommand("calc", "calc tall|weight VALUE STRING: the size after a gate's calculation");
    CLI::App* checker = app.add_subcommand("check", "check level templates the way the game meets them");
    std::vector<std::string> checkFiles;
    std::string checkAssets;
    checker->add_option("files", checkFiles,
                        "level files (default: every file in the assets folder's Levels/)");
    checker->add_option("--assets", checkAssets, "the assets folder (default: the one each file lies in)");
    CLI11_PARSE(app, argc, argv);
    if (checker->parsed()) return Check(checkFiles, checkAssets);

    RoadCreator::ChainOptions options;
    if (!ParseTheme(theme, options)) {
        std::fprintf(stderr, "roadtool: --theme: expected random or a theme number 0 to 4, got '%s'\n",
                     theme.c_str());
        return 1;
    }
    std::error_code ec;
    const fs::path path = fs::absolute(file, ec);
    if (ec || !fs::is_regular_file(path)) {
        std::fprintf(stderr, "roadtool: %s: no such file\n", file.c_str());
        return 1;
    }
    const fs::path root = assets.empty() ? FindAssetsRoot(path) : fs::absolute(assets, ec);
    const fs::path relative = fs::relative(path, root, ec);
    const std::string fileName = !ec && !relative.empty() && *relative.begin() != ".."
                                     ? relative.generic_string()
                                     : path.filename().string();

    engine::ManualClock clock;
    engine::RuntimeOptions ro;
    ro.headless = true;
    ro.clock = &clock;
    engine::Runtime runtime(ro);
    engine::Assets::SetRoot(root.string());
    engine::Random::Seed(chain->count("--seed") ? seed : std::random_device{}());

    const RoadCreator::ChainResult result =
        RoadCreator::ChainRoadFile(path.string(), fileName, options, !check);
    if (!result.ok) {
        std::fprintf(stderr, "roadtool: %s: not changed (%zu problem%s above)\n", file.c_str(),
                     result.errors.size(), result.errors.size() == 1 ? "" : "s");
        return 1;
    }
    for (const auto& road : result.roads)
        std::printf("%s: %s: %d segment%s, %d placed, theme %d%s\n", fileName.c_str(), road.path.c_str(),
                    road.segments, road.segments == 1 ? "" : "s", road.placed, road.theme,
                    road.themeChanged ? " (changed)" : "");
    for (const auto& note : result.notes)
        std::printf("%s: %s\n", fileName.c_str(), note.c_str());
    if (!result.changed) {
        std::printf("%s: already chained\n", fileName.c_str());
        return 0;
    }
    if (check) {
        std::printf("%s: not chained yet\n", fileName.c_str());
        return 2;
    }
    std::printf("%s: written\n", fileName.c_str());
    return 0;
}
