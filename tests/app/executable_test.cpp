// The executable as a player's machine runs it: flags, saved progress across runs, a broken save.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
const std::string kExe = std::string(VORPLEX_BINARY_DIR) + "/vorplex";

struct RunResult {
    int code;
    std::string log;
};

// The redirect order matters: stdout goes to the log first and "2>&1" then sends stderr after it,
// so `log` holds both streams. Each run truncates log.txt, so a result holds only its own run's
// output. The command passes through a shell unquoted, so `args` and `dir` must hold no spaces or
// shell characters.
RunResult Vorplex(const std::string& args, const fs::path& dir) {
    fs::path log = dir / "log.txt";
    std::string cmd = kExe + " --headless " + args + " > " + log.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    // `std::system` returns a wait status, not the exit code, so the code has to be extracted. A
    // shell that did not end normally gives -1, which no real exit code (0 to 255) can equal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

// Parses twice, because prefs.json maps "user.dat" to a string that is itself JSON text. A missing
// key, or a value that is not a string, throws and so fails the calling test.
nlohmann::json UserRecord(const fs::path& dataDir) {
    std::ifstream in(dataDir / "prefs.json");
    auto prefs = nlohmann::json::parse(in);
    return nlohmann::json::parse(prefs.at("user.dat").get<std::string>());
}

nlohmann::json Report(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

class Executable : public ::testing::Test {
  protected:
    void SetUp() override {
        tmp_ = std::make_unique<TempDir>("vorplex_exe");
        dir_ = tmp_->Path();
        // Only the save files live in "data". The log and the report are written beside it, so a
        // test that walks this directory does not meet them.
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { tmp_.reset(); }
    std::unique_ptr<TempDir> tmp_;
    fs::path dir_;
};
}  // namespace

TEST_F(Executable, SavesTheLevelAndTheFirstQuitAndReadsThemBack) {
    fs::path data = dir_ / "data";
    RunResult first = Vorplex("--frames 120 --level 3 --data-dir " + data.string(), dir_);
    ASSERT_EQ(first.code, 0) << first.log;
    nlohmann::json rec = UserRecord(data);
    EXPECT_EQ(rec["level"], 3);
    EXPECT_EQ(rec["firstOpen"], false);

    // This run passes no --level, so the 3 in its report can only come from what the first run
    // saved.
    RunResult second =
        Vorplex("--frames 5 --data-dir " + data.string() + " --report " + (dir_ / "r.json").string(), dir_);
    ASSERT_EQ(second.code, 0) << second.log;
    nlohmann::json report = Report(dir_ / "r.json");
    EXPECT_EQ(report["level"], 3);
    EXPECT_EQ(report["firstOpen"], false);
    EXPECT_EQ(report["frames"], 5);
    EXPECT_TRUE(report["frameTimeMs"].contains("p99"));
}

TEST_F(Executable, BrokenSaveIsSetAsideAndTheBackupUsed) {
    fs::path data = dir_ / "data";
    // The two levels differ so that the final check can tell the files apart: the backup holds 5,
    // the newer file 7.
    ASSERT_EQ(Vorplex("--frames 3 --level 5 --data-dir " + data.string(), dir_).code, 0);
    // A second run that changes something saves again: the first run's file becomes the backup.
    ASSERT_EQ(Vorplex("--frames 3 --level 7 --data-dir " + data.string(), dir_).code, 0);
    ASSERT_TRUE(fs::exists(data / "prefs.json.bak"));
    // The temporary stream truncates the file and closes at the end of the statement, so the
    // broken text is complete on disk before the next run starts.
    std::ofstream(data / "prefs.json") << "{\"user.dat\": \"{\\\"lev";  // cut off mid-write

    RunResult run =
        Vorplex("--frames 3 --data-dir " + data.string() + " --report " + (dir_ / "r.json").string(), dir_);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find("[warning] Prefs:"), std::string::npos) << run.log;
    EXPECT_EQ(Report(dir_ / "r.json")["level"], 5) << "the backup's record";
    int asideCount = 0;
    // `rfind` with position 0 matches only at the start of the name. The comparison then adds 1
    // for a set-aside file and 0 for prefs.json, its backup and the rest.
    for (const auto& e : fs::directory_iterator(data))
        asideCount += e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0;
    EXPECT_EQ(asideCount, 1);  // the broken file is kept, not deleted
}

TEST_F(Executable, BrokenSaveWithoutBackupStartsFresh) {
    fs::path data = dir_ / "data";
    std::ofstream(data / "prefs.json") << "not json at all";
    RunResult run =
        Vorplex("--frames 3 --data-dir " + data.string() + " --report " + (dir_ / "r.json").string(), dir_);
    ASSERT_EQ(run.code, 0) << run.log;
    // With no prefs.json.bak to fall back on, the level is the default 1 and the run still exits
    // with 0.
    EXPECT_EQ(Report(dir_ / "r.json")["level"], 1);
}

TEST_F(Executable, RefusesBadFlagsWithAMessage) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--bogus", "--bogus"},
        {"--size 12", "--size"},
        {"--size 100000x10", "--size"},
        {"--frames -4", "--frames"},
        {"--scene ../../etc/passwd", "--scene"},
        {"--ads maybe", "--ads"},
        {"--log-level loud", "--log-level"},
        {"--autoplay careful", "expected best, worst or random"},
    };
    for (const auto& c : cases) {
        RunResult run = Vorplex(std::string(c.args) + " --data-dir " + (dir_ / "data").string(), dir_);
        // Status 2 marks a refused command line, apart from the 1 that a scene gives when it fails
        // to load. `says` then checks that the message names the flag or lists the accepted
        // values.
        EXPECT_EQ(run.code, 2) << c.args;
        EXPECT_NE(run.log.find(c.says), std::string::npos) << c.args << ": " << run.log;
    }
}

TEST_F(Executable, ASceneThatDoesNotLoadGivesItsErrorsAndStatusOne) {
    // a copy of the game's assets with one broken scene
    fs::path assets = dir_ / "assets";
    // The broken scene goes into a copy, so the built assets that other tests read stay as they
    // are.
    fs::copy(std::string(VORPLEX_BINARY_DIR) + "/assets", assets, fs::copy_options::recursive);
    // 4294967296 is 2 to the power 32, which becomes 0 when cut to 32 bits. Layer 0 is valid, so
    // the error appears only if the range is checked before the number is narrowed.
    std::ofstream(assets / "Scenes" / "Broken.json") << R"({"objects":[{"name":"A","layer":4294967296}]})";
    struct Case {
        const char* scene;
        const char* says;
    } cases[] = {
        {"NoSuchScene", "Assets: Scenes/NoSuchScene.json: cannot read file"},
        {"Broken", "Scene: Scenes/Broken.json: /A.layer: expected a layer number 0 to 31"},
    };
    for (const auto& c : cases) {
        RunResult run = Vorplex(std::string("--frames 30 --scene ") + c.scene + " --assets " +
                                    assets.string() + " --data-dir " + (dir_ / "data").string(),
                                dir_);
        EXPECT_EQ(run.code, 1) << c.scene << ": " << run.log;
        // Three messages are expected for one failure: the cause with its file, the scene loader's
        // refusal, and the program's own last word before it exits.
        EXPECT_NE(run.log.find(c.says), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Scene: '" + std::string(c.scene) + "' was not loaded"), std::string::npos);
        EXPECT_NE(run.log.find("vorplex: scene '" + std::string(c.scene) + "' did not load"),
                  std::string::npos);
    }
}
