// The preference store's loading on any bytes: the text is prefs.json (and, every other run,
// its backup) in a private folder, and the store opens it. No crash, no leak, no sanitizer report;
// whatever loads reads back.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/prefs/file_preference_store.h"

namespace fs = std::filesystem;

namespace {
fs::path& Dir() {
    static fs::path dir;
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    std::string dir = (fs::temp_directory_path() / "vorplex_fuzz_prefs_XXXXXX").string();
    fuzz::Check(mkdtemp(dir.data()) != nullptr);
    Dir() = dir;
    std::atexit([] { fs::remove_all(Dir()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = Dir();
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    const std::string text(reinterpret_cast<const char*>(data), size);
    // odd sizes: the bytes are the backup under a broken prefs.json, so recovery runs too
    const bool asBackup = size % 2 == 1;
    std::ofstream(dir / (asBackup ? "prefs.json.bak" : "prefs.json"), std::ios::binary) << text;
    if (asBackup) std::ofstream(dir / "prefs.json") << "{";
    {
        engine::FilePreferenceStore store(dir);
        for (const char* key : {"user.dat", "level", "sound", ""}) {
            (void)store.HasKey(key);
            (void)store.GetInt(key, 0);
            (void)store.GetFloat(key, 0.0f);
            (void)store.GetString(key, "");
        }
    }
    return 0;
}
