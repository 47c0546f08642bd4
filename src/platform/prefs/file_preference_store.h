#pragma once
// The preference store kept as prefs.json in the data folder, one JSON object: ints as JSON
// integers, floats as JSON floats (shortest text that reads back to the same float), strings.
//
// Writes are atomic: prefs.json.tmp is written and synced, the current prefs.json becomes
// prefs.json.bak, the temporary file is renamed over prefs.json, the folder is synced. A kill at any
// point leaves a complete prefs.json, or (between the two renames) only the backup, which the next
// open loads. A file that does not parse is set aside as prefs.json.corrupt-<unix time>, never
// deleted, and the store falls back to the backup or to empty.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace engine {

class FilePreferenceStore final : public PreferenceStore {
  public:
    static constexpr const char* FILE_NAME = "prefs.json";

    // Loads dataDir/prefs.json (or what can be recovered); never fails, problems are logged.
    explicit FilePreferenceStore(const std::filesystem::path& dataDir);
    ~FilePreferenceStore() override;  // flushes unsaved changes

    const std::filesystem::path& Path() const { return path_; }
    const std::filesystem::path& BackupPath() const { return bakPath_; }
    const std::filesystem::path& TempPath() const { return tmpPath_; }

  protected:
    bool Write(const PrefMap& values) override;

  private:
    void Load();
    bool WriteAtomically(const std::string& text, std::string& error);
    void SetAside(const std::filesystem::path& file, const std::string& why);

    std::filesystem::path dir_, path_, bakPath_, tmpPath_;
    std::vector<std::filesystem::path> setAsidePending_;  // bad files not yet moved out of the way
    int failedWrites_ = 0;                                // the current failure streak
};

}  // namespace engine
