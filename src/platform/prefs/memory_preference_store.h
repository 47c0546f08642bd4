#pragma once
// A preference store that "writes" into memory: the default store and the test fake. Persisted()
// is what a real store would have on disk, so tests can tell saved from merely set.
#include "platform/prefs/preference_store.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
  public:
    MemoryPreferenceStore() = default;
    // Starts as if a previous session had saved `persisted`.
    explicit MemoryPreferenceStore(PrefMap persisted);

    bool failSaves = false;  // every write fails while set (disk full, read-only folder)

    int SaveCount() const { return saveCount_; }  // successful writes
    int FailedSaveCount() const { return failedSaveCount_; }
    const PrefMap& Persisted() const { return persisted_; }

  protected:
    bool Write(const PrefMap& values) override;

  private:
    PrefMap persisted_;
    int saveCount_ = 0;
    int failedSaveCount_ = 0;
};

}  // namespace engine
