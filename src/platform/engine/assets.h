#pragma once
// Where the game's files are: the build's assets folder, or one set by the executable.
#include <string>

namespace engine {

class Assets {
  public:
    static const std::string& Root();
    static void SetRoot(std::string root);
    // Root + "/" + relative; empty (with a logged error) for absolute paths or ".." parts,
    // so no file name can reach outside the assets folder.
    static std::string Path(const std::string& relative);
    static bool ReadText(const std::string& relative, std::string& out);
};

}  // namespace engine
