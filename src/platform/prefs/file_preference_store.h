#pragma once
// The preference store kept as prefs.json in the data folder, one JSON object: ints as JSON
// integers, floats as JSON floats (shortest text that reads back to the same float), strings.
//
// A write (on the store's worker thread): prefs.json.tmp is written and synced; the current
// prefs.json is copied over prefs.json.bak and synced; the temporary file is renamed over
// prefs.json; the folder is synced. prefs.json is only ever replaced, by that one rename, so a kill
// at any point leaves it holding the last completed save or the new one, and loading never needs
// the temporary file. A file that does not parse is set aside as prefs.json.corrupt-<unix time>,
// never deleted, and the store falls back to the backup or to empty.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace engine {

class FilePreferenceStore final : public PreferenceStore {
  public:
    static constexpr const char* FILE_NAME = "prefs.json";
    // A real save is a few kilobytes: a larger file is refused as damaged (set aside), and a
    // snapshot that would make one is not written, so the store never saves what it would refuse.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;

    // The steps of a write, in order (the backup only when prefs.json exists).
    enum class WriteStep { TempWritten, BackupKept, Replaced, FolderSynced };

    // Loads dataDir/prefs.json (or what can be recovered); never fails, problems are logged.
    explicit FilePreferenceStore(const std::filesystem::path& dataDir);
    ~FilePreferenceStore() override;  // flushes unsaved changes

    const std::filesystem::path& Path() const { return path_; }
    const std::filesystem::path& BackupPath() const { return bakPath_; }
    const std::filesystem::path& TempPath() const { return tmpPath_; }

    // Tests: called on the writing thread after each step; false stops the write right there and
    // leaves the files as a kill at that moment would (the write counts as failed). Set it while no
    // write is in flight.
    std::function<bool(WriteStep)> afterStep;

  protected:
    bool Write(const PrefMap& values, std::vector<LogLine>& log) override;

  private:
    void Load();
    bool WriteAtomically(const std::string& text, std::string& error, std::vector<LogLine>& log);
    bool Reached(WriteStep step) const;
    void SetAside(const std::filesystem::path& file, const std::string& why);

    std::filesystem::path dir_, path_, bakPath_, tmpPath_;
    // Worker thread only once loaded:
    std::vector<std::filesystem::path> setAsidePending_;  // bad files not yet moved out of the way
    int failedWrites_ = 0;                                // the current failure streak
};

}  // namespace engine
