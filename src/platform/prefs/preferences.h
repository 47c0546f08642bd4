#pragma once
// The process-wide preference store and where its data folder is.
#include <memory>
#include <string>

#include "platform/prefs/preference_store.h"

namespace engine {

class Preferences {
  public:
    // The current store; a memory store until start-up installs the file store. Fetch it where it is
    // used rather than keeping the reference: Set invalidates it.
    static PreferenceStore& Get();
    // Replaces the store (the old one is destroyed, a file store flushing on the way); null installs
    // a fresh memory store.
    static void Set(std::unique_ptr<PreferenceStore> store);
};

// The data folder: flagValue when given (created if missing; "" with an error logged when it cannot
// be), else SDL's per-user folder for the game (~/.local/share/vorplex/ on Linux), else "./data".
std::string ResolveDataDir(const std::string& flagValue);

}  // namespace engine
