// roadtool calc, run as a designer runs it: output, error text and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kTool = std::string(VORPLEX_BINARY_DIR) + "/tools/roadtool/roadtool";

struct ToolRun {
    int code;
    std::string out, err;
};

// Reads the file and deletes it; one that can't be opened yields an empty string, which fails the
// comparison if output was expected.
std::string Slurp(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buf[512];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            text.append(buf, n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return text;
}

// The shell splits args, so a case quotes what it must not touch: '*2' would otherwise be a file
// pattern, and '' is how an empty STRING arrives.
ToolRun Roadtool(const std::string& args) {
    const TempDir dir("roadtool_calc");
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();
    // std::system returns a wait status rather than the exit code; a shell that didn't exit
    // normally becomes -1, which no case expects.
    const int status = std::system((kTool + " " + args + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

}  // namespace

TEST(RoadtoolCalc, PrintsTheNewSizeOrTheErrorWithExitStatus) {
    const struct {
        const char* args;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {"calc tall 0.2 +10", 0, "0.3\n", ""},
        {"calc weight 0.2 '*2'", 0, "0.4\n", ""},
        {"calc tall 0.11 -1", 0, "0.1\n", ""},
        {"calc tall 0.25 /2", 0, "0.12\n", ""},
        {"calc weight 0.2 /3", 0, "0.07\n", ""},
        {"calc tall 8.02 +0", 0, "8.02\n", ""},
        {"calc tall 0.2 ''", 0, "0.2\n", ""},
        {"calc tall 0.123456 ''", 0, "0.123456\n", ""},  // empty: the value unchanged, not rounded
        {"calc weight 0.2 '  '", 0, "0.2\n", ""},
        {"calc weight 0.2 x2", 1, "", "roadtool: calc: \"(20)x2\": unknown symbol 'x' at position 5\n"},
        {"calc weight 0.2 5", 1, "",
         "roadtool: calc: \"(20)5\": missing operator before '5' at position 5\n"},
        {"calc tall 0.2 /0", 1, "", "roadtool: calc: \"(20)/0\": division by zero at position 5\n"},
        {"calc tall abc +10", 1, "", "roadtool: calc: VALUE: expected a number, got 'abc'\n"},
        {"calc height 0.2 +10", 1, "", "usage: roadtool calc tall|weight VALUE STRING\n"},
        {"calc tall 0.2", 1, "", "usage: roadtool calc tall|weight VALUE STRING\n"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Roadtool(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}
