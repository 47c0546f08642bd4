/*
 * Holds the assets root and turns relative names into paths beneath it. ReadText goes through
 * Path, whose refusal is an empty string that callers must test for before using the result.
 */
#include "platform/engine/assets.h"

#include <fstream>
#include <sstream>

#include "platform/engine/resources.h"
#include "platform/log/log.h"

#ifndef VORPLEX_DEFAULT_ASSET_DIR
#define VORPLEX_DEFAULT_ASSET_DIR "assets"
#endif

namespace engine {
namespace {
std::string& RootRef() {
    // Built on first use, so static initialisers in other files can already ask for the root.
    static std::string root = VORPLEX_DEFAULT_ASSET_DIR;
    return root;
}
}  // namespace

const std::string& Assets::Root() {
    return RootRef();
}
void Assets::SetRoot(std::string root) {
    RootRef() = std::move(root);
    Resources::ForgetMisses();  // another folder may hold what this one lacked
}

std::string Assets::Path(const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') {
        Log::Errorf("Assets: refused path '{}': must be relative to the assets folder", relative);
        return {};
    }
    std::stringstream ss(relative);
    std::string part;
    // Whole parts are compared: "a/../b" is refused, while "a..b/c" passes.
    while (std::getline(ss, part, '/'))
        if (part == "..") {
            Log::Errorf("Assets: refused path '{}': '..' is not allowed", relative);
            return {};
        }
    return Root() + "/" + relative;
}

bool Assets::ReadText(const std::string& relative, std::string& out) {
    std::string full = Path(relative);
    if (full.empty()) return false;
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    // An empty file inserts nothing and still counts as read, with out empty.
    buf << in.rdbuf();
    out = buf.str();
    return true;
}

}  // namespace engine
