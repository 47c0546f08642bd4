#pragma once
// A preference store that "writes" into memory: the default store and the test fake. Persisted()
// is what a real store would have on disk, so tests can tell saved from merely set. Its writes run
// on the store's worker like any backend's; read the counts and Persisted() after Save() or
// WaitForWrite().
#include <atomic>
#include <functional>

#include "platform/prefs/preference_store.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
  public:
    MemoryPreferenceStore() = default;
    // Starts as if a previous session had saved `persisted`.
    explicit MemoryPreferenceStore(PrefMap persisted);
    ~MemoryPreferenceStore() override;

    std::atomic<bool> failSaves = false;  // every write fails while set (disk full, read-only folder)
    // Tests: runs on the writing thread at the start of every write (to hold a write in flight).
    // Set it while no write is in flight.
    std::function<void()> onWrite;

    int SaveCount() const { return saveCount_; }  // successful writes
    int FailedSaveCount() const { return failedSaveCount_; }
    const PrefMap& Persisted() const { return persisted_; }

  protected:
    bool Write(const PrefMap& values, std::vector<LogLine>& log) override;

  private:
    PrefMap persisted_;
    std::atomic<int> saveCount_ = 0;
    std::atomic<int> failedSaveCount_ = 0;
};

}  // namespace engine
