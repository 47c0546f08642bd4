// roadtool check, run as CI runs it: a line per file, the problems on stderr, exit status 1 on any.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kTool = std::string(VORPLEX_BINARY_DIR) + "/tools/roadtool/roadtool";

// A file that can't be opened reads as an empty string.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ToolRun {
    int code;
    std::string out, err;
};

// Output goes into the caller's folder, beside its assets; each run's redirection overwrites the
// last one's files, which have been read by then.
ToolRun Roadtool(const TempDir& dir, const std::string& args) {
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();
    const int status = std::system((kTool + " " + args + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Small but complete: a road piece 20 long, a start with loader and controller, and a finish at
// the piece's end, z = 20. It has to pass without a problem, since the runs below expect exit
// status 0 for it.
const char* kGood = R"({"name": "Good", "children": [
  {"name": "Road", "components": [{"type": "Road"}], "children": [
    {"name": "A", "components": [{"type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 20]]}]}]},
  {"name": "Start", "components": [{"type": "PlayerLoader"}, {"type": "PlayerController", "roadWidth": 3}]},
  {"name": "Finish", "position": [0, 0, 20], "components": [{"type": "FinishLine"}]}]})";

// The same with a gate whose calculation reads as the label ("x2"), not as arithmetic.
const char* kBad = R"({"name": "Bad", "children": [
  {"name": "Road", "components": [{"type": "Road"}], "children": [
    {"name": "A", "components": [{"type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 20]]}], "children": [
      {"name": "Gate", "components": [{"type": "TallGate", "calculation": "x2"}]}]}]},
  {"name": "Start", "components": [{"type": "PlayerLoader"}, {"type": "PlayerController", "roadWidth": 3}]},
  {"name": "Finish", "position": [0, 0, 20], "components": [{"type": "FinishLine"}]}]})";

}  // namespace

TEST(RoadtoolCheck, EveryLevelOfTheFolderOrTheNamedFiles) {
    const TempDir dir("roadtool_check");
    std::filesystem::create_directories(dir / "assets/Levels");
    // The temporary stream closes at the end of the statement, so the file is written out before
    // the tool starts.
    std::ofstream(dir / "assets/Levels/Good.json") << kGood;

    ToolRun r = Roadtool(dir, "check --assets " + (dir / "assets").string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Levels/Good.json: ok\n1 level checked\n");

    // Good.json stays, so the run shows that one failing file fails the whole while the other is
    // still listed.
    std::ofstream(dir / "assets/Levels/Bad.json") << kBad;
    r = Roadtool(dir, "check --assets " + (dir / "assets").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Levels/Bad.json: 1 problem\nLevels/Good.json: ok\n");
    // A problem is located by object path, then component and field after the colon.
    EXPECT_NE(r.err.find("Levels/Bad.json: /Bad/Road/A/Gate:TallGate.calculation: \"x2\" does not evaluate"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("1 of 2 files failed"), std::string::npos) << r.err;

    // Named files find their assets folder themselves.
    r = Roadtool(dir, "check " + (dir / "assets/Levels/Good.json").string());
    // Bad.json is still in the folder, so status 0 shows that naming a file limits the check to
    // it.
    EXPECT_EQ(r.code, 0) << r.err;
    r = Roadtool(dir, "check " + (dir / "assets/Levels/Missing.json").string());
    EXPECT_EQ(r.code, 1);
    r = Roadtool(dir, "check --assets " + (dir / "nowhere").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no Levels folder"), std::string::npos) << r.err;
}
