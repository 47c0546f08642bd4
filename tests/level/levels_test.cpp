// Every level template of the gameplay scene, played by the built game on the fixed clock: the
// best built-in player wins it, the worst loses it (unless the level says it cannot be lost).
// The clock steps 30 times a second. Under the sanitizers, which look for faults in the code and
// not in the balance of the data, every tenth level plays (a level takes seconds there); the
// other builds play them all. tools/levelgen/play.py plays them all at 60 steps, with the random
// player too.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = VORPLEX_BINARY_DIR;

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

struct LevelCase {
    int number = 0;  // the saved level counter that plays it
    std::string path;
    bool canLose = true;
};

void PrintTo(const LevelCase& l, std::ostream* os) {
    *os << l.path;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kEvery = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kEvery = 10;
#else
constexpr int kEvery = 1;
#endif
#else
constexpr int kEvery = 1;
#endif

std::vector<LevelCase> GameplayLevels() {
    std::vector<LevelCase> out;
    const nlohmann::json scene = ReadJson(kBuild / "assets/Scenes/Gameplay.json");
    if (scene.is_discarded()) return out;
    for (const auto& o : scene.value("objects", nlohmann::json::array()))
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Gameplay")
                for (const auto& path : c.value("levels", nlohmann::json::array())) {
                    LevelCase l;
                    l.number = static_cast<int>(out.size()) + 1;
                    l.path = path.get<std::string>();
                    const nlohmann::json t = ReadJson(kBuild / "assets" / (l.path + ".json"));
                    if (!t.is_discarded())
                        for (const auto& tc : t.value("components", nlohmann::json::array()))
                            if (tc.value("type", "") == "LevelInfo") l.canLose = tc.value("canLose", true);
                    out.push_back(l);
                }
    return out;
}

// The report of one headless run from the level number over `levels` levels, or null (the log
// then says why).
nlohmann::json Play(int number, bool worst, int levels, std::string& log) {
    TempDir dir("vorplex_level");
    const fs::path report = dir / "r.json", out = dir / "log.txt";
    const std::string cmd = (kBuild / "vorplex").string() + " --headless --fixed-dt 0.033333 --seed 7" +
                            (worst ? " --autoplay worst" : " --autoplay") + " --level " +
                            std::to_string(number) + " --play-levels " + std::to_string(levels) +
                            " --seconds 900 --data-dir " + (dir / "data").string() + " --report " +
                            report.string() + " --log-level warning > " + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    log.assign(std::istreambuf_iterator<char>(in), {});
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return nullptr;
    const nlohmann::json r = ReadJson(report);
    if (r.is_discarded() || !r.contains("levels") || r["levels"].size() < static_cast<size_t>(levels))
        return nullptr;
    return r;
}

nlohmann::json PlayOnce(const LevelCase& level, bool worst, std::string& log) {
    const nlohmann::json r = Play(level.number, worst, 1, log);
    return r.is_null() ? r : r["levels"][0];
}

class LevelPlay : public ::testing::TestWithParam<LevelCase> {};

}  // namespace

TEST(Levels, TheGameplaySceneListsLevels) {
    EXPECT_FALSE(GameplayLevels().empty());
}

// Through the result screens: a win moves the counter on, the gems reach the coins (plainly or
// multiplied), a loss plays the level again or skips it. The report's progress is the one at the
// last result.
TEST(Levels, TheBuiltInPlayerTapsThroughTheResultToTheNextLevel) {
    const std::vector<LevelCase> levels = GameplayLevels();
    ASSERT_GE(levels.size(), 2u);
    std::string log;
    const nlohmann::json best = Play(1, false, 3, log);
    ASSERT_FALSE(best.is_null()) << log;
    const nlohmann::json& played = best["levels"];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(played[i]["level"], i + 1);
        EXPECT_EQ(played[i]["template"], levels[static_cast<size_t>(i) % levels.size()].path);
        EXPECT_TRUE(played[i]["won"].get<bool>());
    }
    EXPECT_EQ(best["profile"]["level"], 3);
    EXPECT_GE(best["profile"]["coins"].get<int>(),
              played[0]["gems"].get<int>() + played[1]["gems"].get<int>());
    EXPECT_EQ(best["profile"]["currentSkin"], "Default");

    int losable = 0;
    while (losable < static_cast<int>(levels.size()) && !levels[static_cast<size_t>(losable)].canLose)
        ++losable;
    ASSERT_LT(losable, static_cast<int>(levels.size()));
    const nlohmann::json worst = Play(losable + 1, true, 2, log);
    ASSERT_FALSE(worst.is_null()) << log;
    EXPECT_FALSE(worst["levels"][0]["won"].get<bool>());
    const int next = worst["levels"][1]["level"].get<int>();
    EXPECT_TRUE(next == losable + 1 || next == losable + 2) << "replayed or skipped, got level " << next;
}

TEST_P(LevelPlay, TheBestPlayerWinsAndTheWorstLoses) {
    const LevelCase& level = GetParam();
    std::string log;
    const nlohmann::json best = PlayOnce(level, false, log);
    ASSERT_FALSE(best.is_null()) << log;
    EXPECT_EQ(best["template"], level.path);
    EXPECT_EQ(best["level"], level.number);
    EXPECT_TRUE(best["won"].get<bool>()) << best.dump();
    EXPECT_GT(best["boss"].get<double>(), 0.0) << best.dump();
    EXPECT_GE(best["gems"].get<int>(), 10) << "the size bonus at least";

    const nlohmann::json worst = PlayOnce(level, true, log);
    ASSERT_FALSE(worst.is_null()) << log;
    EXPECT_EQ(worst["template"], level.path);
    if (level.canLose) {
        EXPECT_FALSE(worst["won"].get<bool>()) << worst.dump();
        EXPECT_EQ(worst["boss"].get<double>(), 0.0);
    } else {
        EXPECT_TRUE(worst["won"].get<bool>()) << level.path << " says it cannot be lost";
    }
}

std::vector<LevelCase> PlayedLevels() {
    std::vector<LevelCase> out;
    for (const LevelCase& l : GameplayLevels())
        if ((l.number - 1) % kEvery == 0) out.push_back(l);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Gameplay, LevelPlay, ::testing::ValuesIn(PlayedLevels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return fs::path(info.param.path).filename().string();
                         });
