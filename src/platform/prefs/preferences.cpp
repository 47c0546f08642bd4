/*
 * Owns the process's current preference store and picks the folder for saved data. An in-memory
 * store stands in until another is set.
 */
#include "platform/prefs/preferences.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"

namespace engine {
namespace {
std::unique_ptr<PreferenceStore>& Current() {
    // Created on first use, so Get works before any Set.
    static std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
    return store;
}

bool MakeFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (std::filesystem::is_directory(dir)) return true;
    Log::Errorf("Prefs: data folder {}: {}", dir, ec ? ec.message() : "exists and is not a folder");
    return false;
}
}  // namespace

PreferenceStore& Preferences::Get() {
    return *Current();
}

void Preferences::Set(std::unique_ptr<PreferenceStore> store) {
    // Null installs a fresh memory store, so Get can always dereference. The previous store is
    // destroyed here, which invalidates references obtained from Get.
    Current() = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
}

std::string ResolveDataDir(const std::string& flagValue) {
    if (!flagValue.empty()) return MakeFolder(flagValue) ? flagValue : std::string();
    if (char* path = SDL_GetPrefPath("", "vorplex")) {
        // Copied first, since SDL's buffer must be released with SDL_free.
        std::string dir = path;
        SDL_free(path);
        return dir;
    }
    Log::Warningf("Prefs: no per-user data folder ({}); using ./data", SDL_GetError());
    MakeFolder("./data");
    return "./data";
}

}  // namespace engine
